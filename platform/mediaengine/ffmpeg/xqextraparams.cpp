/*
 * Splits a parameter text at white space and walks it once, pairing a key with the token after it
 * and looking the key up in a fixed table. The kind in the table decides where the value lands: an
 * option list, the pixel format, a quality or a hardware hint. Text that fits no rule becomes a
 * sentence in ignored and the walk goes on, so a bad part does not spoil the rest. Option values
 * are passed on as written; qualities alone are checked here as numbers.
 */
#include "xqextraparams.h"

#include <QHash>

namespace {

// Video and Audio values are stored under the option name of the table; the other kinds are given
// their meaning in the switch of parse().
enum class Kind { Video, Audio, PixelFormat, VideoQuality, AudioQuality, Flags2 };

struct Known
{
    Kind kind;
    // Null for the kinds that parse() places by itself. A Video or Audio entry needs a name, which
    // becomes the first half of the stored pair.
    const char *option; // the encoder option it sets
};

// The keys taken, as the command line of FFmpeg names them, and the encoder option each sets.
// Only settings of the encoders themselves: nothing that names a file, an input or a format.
const QHash<QByteArray, Known> &knownKeys()
{
    // Built at the first call and shared from then on, so parse() can compare iterators from
    // separate calls. Several spellings may lead to one option: "b:v" and "vb" both set "b". The
    // "b" of "b:a" does not clash with it, because it goes to the audio list.
    static const QHash<QByteArray, Known> keys {
        {"b:v", {Kind::Video, "b"}},
        {"vb", {Kind::Video, "b"}},
        {"maxrate", {Kind::Video, "maxrate"}},
        {"maxrate:v", {Kind::Video, "maxrate"}},
        {"minrate", {Kind::Video, "minrate"}},
        {"minrate:v", {Kind::Video, "minrate"}},
        {"bufsize", {Kind::Video, "bufsize"}},
        {"bufsize:v", {Kind::Video, "bufsize"}},
        {"g", {Kind::Video, "g"}},
        {"keyint_min", {Kind::Video, "keyint_min"}},
        {"bf", {Kind::Video, "bf"}},
        {"refs", {Kind::Video, "refs"}},
        {"sc_threshold", {Kind::Video, "sc_threshold"}},
        {"qmin", {Kind::Video, "qmin"}},
        {"qmax", {Kind::Video, "qmax"}},
        {"crf", {Kind::Video, "crf"}},
        {"qp", {Kind::Video, "qp"}},
        {"preset", {Kind::Video, "preset"}},
        {"preset:v", {Kind::Video, "preset"}},
        {"tune", {Kind::Video, "tune"}},
        {"tune:v", {Kind::Video, "tune"}},
        {"profile", {Kind::Video, "profile"}},
        {"profile:v", {Kind::Video, "profile"}},
        {"level", {Kind::Video, "level"}},
        {"level:v", {Kind::Video, "level"}},
        {"flags", {Kind::Video, "flags"}},
        {"flags:v", {Kind::Video, "flags"}},
        {"trellis", {Kind::Video, "trellis"}},
        {"mbd", {Kind::Video, "mbd"}},
        {"deadline", {Kind::Video, "deadline"}},
        {"cpu-used", {Kind::Video, "cpu-used"}},
        {"row-mt", {Kind::Video, "row-mt"}},
        {"tile-columns", {Kind::Video, "tile-columns"}},
        {"lag-in-frames", {Kind::Video, "lag-in-frames"}},
        {"quality", {Kind::Video, "quality"}},
        {"pix_fmt", {Kind::PixelFormat, nullptr}},
        {"q:v", {Kind::VideoQuality, nullptr}},
        {"qscale:v", {Kind::VideoQuality, nullptr}},
        {"flags2", {Kind::Flags2, nullptr}},
        {"b:a", {Kind::Audio, "b"}},
        {"ab", {Kind::Audio, "b"}},
        {"profile:a", {Kind::Audio, "profile"}},
        {"cutoff", {Kind::Audio, "cutoff"}},
        {"compression_level", {Kind::Audio, "compression_level"}},
        {"vbr", {Kind::Audio, "vbr"}},
        {"application", {Kind::Audio, "application"}},
        {"frame_duration", {Kind::Audio, "frame_duration"}},
        {"aac_coder", {Kind::Audio, "aac_coder"}},
        {"q:a", {Kind::AudioQuality, nullptr}},
        {"qscale:a", {Kind::AudioQuality, nullptr}},
        {"aq", {Kind::AudioQuality, nullptr}},
    };
    return keys;
}

// The size is tested first, so at(1) exists and a lone "-" is no key. A token such as "--x" does
// count as one; parse() strips a single dash, looks up "-x" and reports it as unknown.
bool isKey(const QByteArray &token)
{
    // "-1" and "-0.5" are values, "-preset" is a key.
    return token.size() > 1 && token.at(0) == '-'
        && (std::isalpha(static_cast<unsigned char>(token.at(1))) || token.at(1) == '-');
}

} // namespace

// For example, "-crf 20 -bf -preset slow" gives the video options crf=20 and preset=slow, and one
// line in ignored for "-bf", which has no value.
XqExtraParams XqExtraParams::parse(const QByteArray &text)
{
    XqExtraParams params;
    // simplified() trims the text and joins runs of white space, so no empty tokens arise between
    // words. An empty text still splits into one empty token, which the loop skips. There is no
    // quoting: a value cannot contain a space.
    const QList<QByteArray> tokens = text.simplified().split(' ');
    for (int i = 0; i < tokens.size(); ++i) {
        const QByteArray &token = tokens.at(i);
        if (token.isEmpty())
            continue;
        if (!isKey(token)) {
            params.ignored << QStringLiteral("Extra parameter \"%1\" is not a \"-key value\" pair; "
                                             "left out.")
                                  .arg(QString::fromLocal8Bit(token));
            continue;
        }
        const QByteArray key = token.mid(1);
        // The next token is the value unless it looks like a key, so "-qmin -1" takes -1 while
        // "-bf -preset" leaves "-bf" without one.
        const bool hasValue = i + 1 < tokens.size() && !isKey(tokens.at(i + 1));
        // The value is consumed here even if the key turns out to be unknown; otherwise it would
        // be reported a second time as a stray word.
        const QByteArray value = hasValue ? tokens.at(++i) : QByteArray();
        const auto known = knownKeys().constFind(key);
        if (known == knownKeys().constEnd()) {
            params.ignored << QStringLiteral("Extra parameter \"-%1%2\" is not a known encoder "
                                             "setting; left out.")
                                  .arg(QString::fromLocal8Bit(key),
                                       hasValue ? QLatin1Char(' ') + QString::fromLocal8Bit(value)
                                                : QString());
            continue;
        }
        if (!hasValue) {
            params.ignored << QStringLiteral("Extra parameter \"-%1\" has no value; left out.")
                                  .arg(QString::fromLocal8Bit(key));
            continue;
        }
        bool number = false;
        switch (known->kind) {
        case Kind::Video:
            // Repeated keys are all kept, in the order of the text. The pixel format and the
            // qualities keep the last accepted value instead.
            params.video.append({known->option, value});
            break;
        case Kind::Audio:
            params.audio.append({known->option, value});
            break;
        case Kind::PixelFormat:
            params.pixelFormat = value;
            break;
        case Kind::VideoQuality:
        case Kind::AudioQuality: {
            const double q = value.toDouble(&number);
            // A negative number is refused because -1 in the result means that no quality was
            // given. A refused value leaves an earlier one standing.
            if (!number || q < 0) {
                params.ignored << QStringLiteral("Extra parameter \"-%1 %2\" is not a quality; "
                                                 "left out.")
                                      .arg(QString::fromLocal8Bit(key),
                                           QString::fromLocal8Bit(value));
                break;
            }
            (known->kind == Kind::VideoQuality ? params.videoQuality : params.audioQuality) = q;
            break;
        }
        // Only the exact spellings below are hints. A combined value such as "+cudae+fast" matches
        // none of them and goes whole to the video encoder.
        case Kind::Flags2:
            // The hardware requests are hints; any other flags go to the video encoder.
            if (value == "cudae" || value == "+cudae")
                params.cuda = true;
            else if (value == "atie" || value == "+atie")
                params.ati = true;
            else
                params.video.append({"flags2", value});
            break;
        }
    }
    return params;
}
