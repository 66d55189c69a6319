#include "model/DatabaseValues.h"

using platform::TColor;
using platform::TDateTime;

QString DatabaseValues::writeColour(TColor value)
{
    if (auto name = platform::Colours::identifier(value))
        return *name;
    return QLatin1Char('$') + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

std::optional<TDateTime> DatabaseValues::readDate(const QString& text) const
{
    const auto date = m_formats.parseShortDate(text, m_currentYear);
    if (!date)
        return std::nullopt;
    return TDateTime::fromDate(*date);
}

std::optional<TDateTime> DatabaseValues::readTime(const QString& text) const
{
    const auto time = m_formats.parseLongTime(text);
    if (!time)
        return std::nullopt;
    return TDateTime::fromTime(*time);
}

std::optional<bool> DatabaseValues::readBoolean(const QString& text)
{
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (auto number = readInteger(value))
        return *number != 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0.0;
}

std::optional<qint32> DatabaseValues::readInteger(const QString& text)
{
    const QString value = text.trimmed();
    bool ok = false;
    if (value.startsWith(QLatin1Char('$'))) {
        const QStringView digits = QStringView(value).mid(1);
        if (digits.isEmpty() || digits.size() > 8 || digits.startsWith(QLatin1Char('+')) ||
            digits.startsWith(QLatin1Char('-')))
            return std::nullopt;
        const quint32 number = digits.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return qint32(number);
    }
    const int number = value.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return qint32(number);
}

std::optional<TColor> DatabaseValues::readColour(const QString& text)
{
    if (auto colour = platform::Colours::fromIdentifier(text.trimmed()))
        return colour;
    if (auto number = readInteger(text))
        return TColor(quint32(*number));
    return std::nullopt;
}

bool DatabaseValues::isClosingTagLine(QStringView trimmedLine, QLatin1StringView closingTag)
{
    qsizetype start = 0;
    while (start < trimmedLine.size() && trimmedLine[start] == u'\\')
        ++start;
    const QStringView tag = trimmedLine.mid(start);
    if (tag.size() != closingTag.size())
        return false;
    // Letters are compared upper-cased as any reader might: more lines escaped is harmless.
    for (qsizetype i = 0; i < tag.size(); ++i) {
        if (tag[i].toUpper() != QLatin1Char(closingTag[i]))
            return false;
    }
    return true;
}

QString DatabaseValues::readBlockLine(const QString& line, QLatin1StringView closingTag)
{
    if (line.startsWith(u'\\') && isClosingTagLine(line, closingTag))
        return line.mid(1);
    return line;
}
