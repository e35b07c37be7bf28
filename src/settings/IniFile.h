#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace cartelio {

// An initialisation file of sections and key=value lines, read and written the way the
// Windows private-profile functions do:
// - section names and keys are matched without regard to case; blanks around section
//   names, keys and values are ignored; a value enclosed in a pair of double (or single)
//   quotes is read without them; the first matching section and key count;
// - lines that are neither a section header nor key=value (blank lines, ';' comments,
//   anything else) are kept as they are, as is the order of the file;
// - SetValue replaces a key's line in place, appends a missing key after the last
//   non-blank line of its section and a missing section at the end of the file.
// Lines may end in LF, CR LF or several CRs and an LF; the file is always written with LF
// line ends, so a rewritten file reads back as the same lines. A UTF-8 byte order mark is skipped on reading and written back when the file had one. Text is
// kept as bytes, so lines in other encodings survive a rewrite unchanged; names and
// values are handed out decoded as UTF-8. There is no limit on line or value length.
class IniFile {
public:
    enum class LoadResult { Read, Missing, Unreadable };

    // Replaces the content by the file's. Missing and Unreadable leave an empty file.
    LoadResult Load(const QString& path);
    // Replaces the content by `bytes`, as if read from a file.
    void SetText(const QByteArray& bytes);
    // The file's bytes as Save writes them.
    QByteArray Text() const;

    // The value of `key` in `section`, or nothing when the section or key is missing
    // (a key present with an empty value gives an empty text).
    std::optional<QString> Value(QStringView section, QStringView key) const;
    // Sets `key` in `section` to `value`, written as "key=value". Line breaks inside the
    // section, key or value are replaced by blanks so the layout cannot be broken.
    void SetValue(const QString& section, const QString& key, const QString& value);

    // Writes Text() atomically (temporary file in the same folder, then renamed over the
    // old one): on any failure the old file is left as it was and false is returned.
    bool Save(const QString& path) const;

private:
    // Index of the first header of `section`, or -1.
    qsizetype FindSection(QStringView section) const;
    // One past the last line of the section whose header is at `header`.
    qsizetype SectionEnd(qsizetype header) const;

    std::vector<QByteArray> m_lines;   // without their line ends
    bool m_byteOrderMark = false;
};

} // namespace cartelio
