#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSemaphore>
#include <QString>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <cstdint>

namespace cartelio::fuzz {

// Stops the run with a message when an invariant of the code under test fails; libFuzzer
// then saves the input that caused it.
#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A file in a private folder of this process that each input is written to, for the
// readers that take a path. The folder is removed when the process ends normally.
class InputFile {
public:
    InputFile()
    {
        char pattern[] = "/tmp/cartelio-fuzz-XXXXXX";
        const char* folder = mkdtemp(pattern);
        FUZZ_CHECK(folder != nullptr);
        m_folder = QString::fromLocal8Bit(folder);
        m_path = m_folder + QStringLiteral("/input");
    }
    ~InputFile() { QDir(m_folder).removeRecursively(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Replaces the file's content by `bytes` and returns its path.
    const QString& Write(const QByteArray& bytes)
    {
        QFile file(m_path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
        file.close();
        return m_path;
    }
    const QString& Folder() const { return m_folder; }

private:
    QString m_folder;
    QString m_path;
};

// The application of the targets that decode and draw pictures, on the offscreen platform.
// Qt converts and scales large pictures on its global thread pool. Each thread the pool
// starts makes a glib main context, whose per-thread slice memory LeakSanitizer reports as
// lost when the thread comes or goes around an input's leak check. All the pool's threads
// are therefore started here, before the first input, and kept until the run ends.
inline void StartPictureApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);

    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    static QSemaphore running;
    static QSemaphore leave;
    static QSemaphore left;
    for (int i = 0; i < count; ++i) {
        pool->start([] {
            running.release();
            leave.acquire();
            left.release();
        });
    }
    // Every task holds its own thread until all have started.
    running.acquire(count);
    leave.release(count);
    left.acquire(count);
}

} // namespace cartelio::fuzz
