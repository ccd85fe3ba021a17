// A temp folder as the run directory, holding the snippet index, for the
// tests of the INI store.
#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "runtime/codepage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/run_directory.hpp"
#include "runtime/testing/testing.hpp"
#include "support/fixture.hpp"

namespace testsupport {

// GBK bytes of a UTF-8 literal, as a test column.
inline QByteArray G(const std::string& utf8) { return QByteArray::fromStdString(rt::Utf8ToAnsi(utf8)); }
inline rt::Text T(const QByteArray& gbk) { return rt::Text(std::string_view(gbk.constData(), gbk.size())); }
inline rt::Text T(const char* utf8) { return rt::Ansi(utf8); }
inline QByteArray B(const rt::Text& text) { return QByteArray::fromStdString(text.bytes()); }

class IndexFolder {
public:
    // Makes a fresh folder the run directory; call from each test's init().
    bool Reset() {
        folder_ = std::make_unique<QTemporaryDir>();
        rt::SetRunDirectoryForTesting(folder_->path().toStdString());
        return folder_->isValid();
    }
    QString Folder() const { return folder_->path(); }
    std::string DiskPath() const { return folder_->path().toStdString() + "/代码数据.Q-DB"; }
    rt::Text IndexPath() const { return rt::GetRunDirectory() + T("\\代码数据.Q-DB"); }
    // As another program would: straight to the disk.
    void Put(const std::string& bytes) const { WriteFile(DiskPath(), bytes); }
    std::string OnDisk() const { return ReadFile(DiskPath()); }
    rt::Text Read(const char* section, const char* key) const {
        return rt::ReadIniValue(IndexPath(), T(section), T(key));
    }
    QList<QByteArray> Listing() const {
        QList<QByteArray> names;
        for (const rt::Text& name : rt::ListIniSections(IndexPath())) names.append(B(name));
        return names;
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace testsupport
