// One audio track of a disc as its reader describes it; the value type of an
// input item's audio track map, keyed by the disc's stream id.
#pragma once

struct CI_AudioInfo
{
    int id = 0; // the disc's stream id (equals the probe's AVAudioInfo::sourceId)
    char codec[32] = {}; // coding name given by the disc reader, ASCII
    char language[64] = {}; // language code, ASCII
};
