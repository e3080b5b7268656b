// Export marker of the Viewkit layer's public classes. The layer is a shared
// library; every class a host or a designer form names carries this marker so
// that it stays visible when the library is built with hidden visibility.
#pragma once

#include <QtGlobal>

#define VIEWKIT_EXPORT Q_DECL_EXPORT
