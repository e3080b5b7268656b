// Marks the classes and functions that the XqProfile library exports. The library is
// built with hidden symbol visibility: only what carries this mark is seen by
// hosts and by the project's other libraries.
#pragma once

#include <QtCore/qglobal.h>

#if defined(XqProfile_EXPORTS)
#define XQPROFILE_EXPORT Q_DECL_EXPORT
#else
#define XQPROFILE_EXPORT Q_DECL_IMPORT
#endif
