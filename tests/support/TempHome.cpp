/*
 * Points CARTELIO_HOME at a fresh temporary folder and puts the environment back on destruction.
 */
#include "TempHome.h"

#include <QDir>

namespace cartelio::testing {

TempHome::TempHome()
    : m_previous(qgetenv("CARTELIO_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("CARTELIO_HOME"))
{
    qputenv("CARTELIO_HOME", QFile::encodeName(m_dir.path()));
}

TempHome::~TempHome()
{
    // qgetenv gives an empty value for both unset and empty variables, so the flag tells them
    // apart.
    if (m_hadPrevious)
        qputenv("CARTELIO_HOME", m_previous);
    else
        qunsetenv("CARTELIO_HOME");
}

QString TempHome::Folder() const { return m_dir.path() + QDir::separator(); }

QString TempHome::File(const QString& name) const { return Folder() + name; }

} // namespace cartelio::testing
