#pragma once

// Conversions at the edge between the program's UTF-16 text and Qt's.

#include <QString>
#include <string>

namespace kalvano::platform {

// A lone surrogate (the escape of a byte a file's character set could not
// decode, text/Charset.h) shows as U+FFFD.
inline QString ToQString(std::u16string_view text) {
    QString out(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c < 0xD800 || c > 0xDFFF) continue;
        if (c <= 0xDBFF && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
            ++i;
        } else {
            out[i] = QChar(0xFFFD);
        }
    }
    return out;
}

inline std::u16string FromQString(const QString& text) {
    return text.toStdU16String();
}

}  // namespace kalvano::platform
