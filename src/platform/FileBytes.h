#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace cartelio {

// A file read from outside, opened only when it is a regular file (after any links): a
// device, FIFO or socket is refused without a byte read and without waiting for a writer.
// It is seen at the size it had when opened: reads stop there however the file grows.
class RegularFile : public QIODevice {
public:
    enum class Opening { Opened, Missing, NotRegular, Failed };

    explicit RegularFile(QString path) : m_path(std::move(path)) {}
    ~RegularFile() override;

    // Opens the file read-only (the mode asked is ignored).
    bool open(OpenMode mode = ReadOnly) override;
    Opening Result() const { return m_result; }
    void close() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override;
    int handle() const { return m_handle; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QString m_path;
    int m_handle = -1;
    qint64 m_size = 0;
    qint64 m_at = 0;
    Opening m_result = Opening::Failed;
};

// The whole content of `file`, open, at the size it had when opened; a large file is read in
// parts by several cores at once, since copying it in costs more than the disk does once it
// is cached. Empty on a read error, or when the file shrank meanwhile.
QByteArray ReadWholeFile(RegularFile& file);

} // namespace cartelio
