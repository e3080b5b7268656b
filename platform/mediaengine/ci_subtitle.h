// One subtitle track of a disc as its reader describes it; the value type of an
// input item's subtitle track map, keyed by the disc's stream id.
#pragma once

struct CI_Subtitle
{
    int id = 0; // the disc's stream id (equals AVSubtitleInfo::sourceId)
    char language[64] = {}; // language code, ASCII
};
