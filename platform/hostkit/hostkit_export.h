// Marks the classes and functions that the Hostkit library exports. The library is
// built with hidden symbol visibility: only what carries this mark is seen by
// hosts and by the project's other libraries.
#pragma once

#include <QtCore/qglobal.h>

#if defined(Hostkit_EXPORTS)
#define HOSTKIT_EXPORT Q_DECL_EXPORT
#else
#define HOSTKIT_EXPORT Q_DECL_IMPORT
#endif
