#pragma once

// Gives one test a configuration folder of its own, so that the
// administrator password store that the forms build by default starts empty
// and is thrown away afterwards. Build it before the forms under test.

#include "passwordstore/AdministratorPassword.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

namespace Kordex::test {

class TemporaryConfigHome {
public:
    TemporaryConfigHome() : previous_(qgetenv("XDG_CONFIG_HOME")) { use(dir_.path()); }
    ~TemporaryConfigHome() { qputenv("XDG_CONFIG_HOME", previous_); }
    TemporaryConfigHome(const TemporaryConfigHome&) = delete;
    TemporaryConfigHome& operator=(const TemporaryConfigHome&) = delete;

    // Points the configuration home somewhere else inside the temporary folder.
    void use(const QString& path) { qputenv("XDG_CONFIG_HOME", QFile::encodeName(path)); }
    QString root() const { return dir_.path(); }
    // The store the forms use by default.
    AdministratorPassword store() const { return AdministratorPassword(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

}  // namespace Kordex::test
