#pragma once

// Conversions at the edge between the program's UTF-16 text and Qt's.

#include <QString>
#include <string>

namespace kalvano::platform {

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text) {
    return text.toStdU16String();
}

}  // namespace kalvano::platform
