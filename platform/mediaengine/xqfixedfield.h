// Reading and writing the fixed-width character fields of the engine records.
//
// A path or name that does not fit its field is refused (false, field left as
// it was), never cut, because a cut path names a different file. Display texts
// (codec names, languages, layouts) may be shortened, but only on a UTF-8
// character boundary so that no half character is stored.
#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstring>

// Stores bytes and a terminating zero; false when they need more than N bytes
// with the terminator or contain a zero byte.
template<std::size_t N> bool xqWriteFixedField(char (&field)[N], const QByteArray &bytes)
{
    if (static_cast<std::size_t>(bytes.size()) >= N || bytes.contains('\0'))
        return false;
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::memset(field + bytes.size(), 0, N - static_cast<std::size_t>(bytes.size()));
    return true;
}

template<std::size_t N> bool xqWriteFixedField(char (&field)[N], const QString &text)
{
    return xqWriteFixedField(field, text.toUtf8());
}

// Stores as much of the UTF-8 text as fits, cut before a character that would
// not fit whole; always terminated.
template<std::size_t N> void xqWriteDisplayField(char (&field)[N], const QByteArray &utf8)
{
    std::size_t len
        = std::min(static_cast<std::size_t>(qstrnlen(utf8.constData(), utf8.size())), N - 1);
    if (len < static_cast<std::size_t>(utf8.size())) {
        // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
        while (len > 0 && (static_cast<unsigned char>(utf8.at(int(len))) & 0xC0) == 0x80)
            --len;
    }
    std::memcpy(field, utf8.constData(), len);
    std::memset(field + len, 0, N - len);
}

template<std::size_t N> void xqWriteDisplayField(char (&field)[N], const char *text)
{
    xqWriteDisplayField(field, QByteArray(text ? text : ""));
}

// The bytes up to the terminator (or the whole field when a writer left none).
template<std::size_t N> QByteArray xqReadFixedField(const char (&field)[N])
{
    return QByteArray(field, int(qstrnlen(field, N)));
}

template<std::size_t N> QString xqReadFixedFieldUtf8(const char (&field)[N])
{
    return QString::fromUtf8(xqReadFixedField(field));
}
