#pragma once

#include <QString>
#include <QTemporaryDir>

namespace cartelio::testing {

// A temporary program folder, set as CARTELIO_HOME while the object lives.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The folder with a trailing separator.
    QString Folder() const;
    QString File(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace cartelio::testing
