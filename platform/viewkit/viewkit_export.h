// Marks the classes and functions that the Viewkit library exports. The library is
// built with hidden symbol visibility: only what carries this mark is seen by
// hosts and by the project's other libraries.
#pragma once

#include <QtCore/qglobal.h>

#if defined(Viewkit_EXPORTS)
#define VIEWKIT_EXPORT Q_DECL_EXPORT
#else
#define VIEWKIT_EXPORT Q_DECL_IMPORT
#endif
