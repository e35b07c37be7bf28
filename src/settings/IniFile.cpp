/*
 * Holds an ini file as a flat list of raw lines and parses them afresh on each lookup, so there is
 * no second structure to keep in step. Load feeds SetText, which splits the bytes; Value and
 * SetValue both find the header with FindSection, bound the section with SectionEnd and match keys
 * through KeyLine and SameName. SetValue changes one line or adds at most two, which is why
 * unrelated lines survive a rewrite. Nothing reaches the disk until Save writes Text().
 */
#include "IniFile.h"

#include "platform/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>

namespace cartelio {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// The name of a section header line ("[ name ]"), or nothing. A header without its
// closing bracket names the rest of the line.
std::optional<QByteArray> SectionName(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    // Without a ']' the length -1 takes the rest of the line. For "[ab]" close is 3, so mid(1, 2)
    // gives "ab".
    return text.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct KeyValue {
    QByteArray key;
    QByteArray value;
};

// The key and value of a "key=value" line; nothing for headers, comments and other lines.
std::optional<KeyValue> KeyLine(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('['))
        return std::nullopt;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    // Splitting at the first '=' leaves later ones in the value: "a=b=c" gives the key "a" and the
    // value "b=c".
    return KeyValue{text.left(equals).trimmed(), text.mid(equals + 1).trimmed()};
}

bool SameName(const QByteArray& name, QStringView wanted)
{
    return QString::fromUtf8(name).compare(wanted.trimmed(), Qt::CaseInsensitive) == 0;
}

QByteArray OneLine(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

} // namespace

IniFile::LoadResult IniFile::Load(const QString& path)
{
    // Emptying first means that the early returns below cannot leave an earlier file's lines
    // behind.
    SetText({});
    const QFileInfo info(path);
    if (!info.exists())
        return LoadResult::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return LoadResult::Unreadable;
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the error state decides whether the
    // bytes are the whole file.
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Unreadable;
    SetText(bytes);
    return LoadResult::Read;
}

void IniFile::SetText(const QByteArray& bytes)
{
    m_lines.clear();
    m_byteOrderMark = bytes.startsWith(kByteOrderMark);
    const QByteArray text = m_byteOrderMark ? bytes.mid(kByteOrderMark.size()) : bytes;
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype end = text.indexOf('\n', begin);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(begin, end - begin);
        // Every CR before the LF goes, so that a rewrite (LF ends) reads back the same.
        while (line.endsWith('\r'))
            line.chop(1);
        m_lines.push_back(std::move(line));
        // A final LF makes begin equal to the size and ends the loop, so no extra empty line is
        // stored.
        begin = end + 1;
    }
}

QByteArray IniFile::Text() const
{
    QByteArray text;
    if (m_byteOrderMark)
        text += kByteOrderMark;
    for (const QByteArray& line : m_lines) {
        text += line;
        text += '\n';
    }
    return text;
}

qsizetype IniFile::FindSection(QStringView section) const
{
    for (qsizetype i = 0; i < static_cast<qsizetype>(m_lines.size()); ++i) {
        const std::optional<QByteArray> name = SectionName(m_lines[i]);
        if (name && SameName(*name, section))
            return i;
    }
    return -1;
}

qsizetype IniFile::SectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < static_cast<qsizetype>(m_lines.size()) && !SectionName(m_lines[i]))
        ++i;
    return i;
}

std::optional<QString> IniFile::Value(QStringView section, QStringView key) const
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const std::optional<KeyValue> entry = KeyLine(m_lines[i]);
        if (!entry || !SameName(entry->key, key))
            continue;
        QByteArray value = entry->value;
        // The size test keeps a lone quote from counting as its own pair. Blanks inside the quotes
        // stay, since the trimming was done before.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return std::nullopt;
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray line = OneLine(key).trimmed() + '=' + OneLine(value);
    const qsizetype header = FindSection(section);
    if (header < 0) {
        m_lines.push_back('[' + OneLine(section).trimmed() + ']');
        m_lines.push_back(line);
        return;
    }
    const qsizetype end = SectionEnd(header);
    // Starting at the header puts the key right below it when the section has no filled line. With
    // the header at 0, a key at 1, a blank at 2 and the next header at 3, the new line goes in at
    // 2, before the blank.
    qsizetype lastFilled = header;
    for (qsizetype i = header + 1; i < end; ++i) {
        const std::optional<KeyValue> entry = KeyLine(m_lines[i]);
        if (entry && SameName(entry->key, key)) {
            m_lines[i] = line;
            return;
        }
        if (!m_lines[i].trimmed().isEmpty())
            lastFilled = i;
    }
    m_lines.insert(m_lines.begin() + lastFilled + 1, line);
}

bool IniFile::Save(const QString& path) const { return WriteFileAtomically(path, Text()); }

} // namespace cartelio
