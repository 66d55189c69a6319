#pragma once

#include "model/DatabaseValues.h"

#include <QByteArray>
#include <QByteArrayView>
#include <bit>
#include <charconv>
#include <vector>

// The writer's form of each distinct value met, made once: a later save copies a record's lines
// only when they are exactly what the writer makes of the values read from them. The forms are
// kept in a table indexed by the value, where another value takes a place over: a load has a
// few hundred thousand of them, and hashing each one cost a sixth of the load.
class WrittenForms
{
public:
    explicit WrittenForms(const DatabaseValues& values) : m_values(values) {}

    bool date(QByteArrayView bytes, platform::TDateTime value)
    {
        return matches(m_dates, value.value, bytes, [&] { return m_values.writeDate(value); });
    }
    bool time(QByteArrayView bytes, platform::TDateTime value)
    {
        return matches(m_times, value.value, bytes, [&] { return m_values.writeTime(value); });
    }
    bool colour(QByteArrayView bytes, platform::TColor value)
    {
        return matches(m_colours, quint64(value), bytes, [&] { return DatabaseValues::writeColour(value); });
    }
    static bool integer(QByteArrayView bytes, qint32 value)
    {
        char written[16];
        const std::to_chars_result end = std::to_chars(written, written + sizeof written, value);
        return bytes == QByteArrayView(written, end.ptr - written);
    }
    static bool boolean(QByteArrayView bytes, bool value) { return bytes == (value ? "-1" : "0"); }

private:
    static constexpr int TableBits = 12;
    template <typename Key> struct Form
    {
        Key key{};
        bool made = false;
        QByteArray bytes;
    };
    template <typename Key> using Table = std::vector<Form<Key>>;

    template <typename Key, typename Make>
    static bool matches(Table<Key>& table, Key key, QByteArrayView bytes, const Make& make)
    {
        if (table.empty())
            table.resize(std::size_t(1) << TableBits);
        const quint64 bits = std::bit_cast<quint64>(key);
        Form<Key>& form = table[std::size_t((bits * 0x9E3779B97F4A7C15ULL) >> (64 - TableBits))];
        if (!form.made || std::bit_cast<quint64>(form.key) != bits)
            form = {key, true, make().toUtf8()};
        return form.bytes == bytes;
    }

    const DatabaseValues& m_values;
    Table<double> m_dates;
    Table<double> m_times;
    Table<quint64> m_colours;
};
