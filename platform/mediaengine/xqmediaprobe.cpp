#include "xqmediaprobe.h"

XqMediaProbe::Target XqMediaProbe::resolve(const QString &)
{
    return {};
}

bool XqMediaProbe::probe(const QString &, AVFileMediaInfo *, const QSize &, QImage *, bool *)
{
    return false;
}
