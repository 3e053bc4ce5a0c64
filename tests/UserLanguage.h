#pragma once
// A language as the program sets it: the catalogues and the locale of its
// numbers ("2,5" in German), for the lifetime of the object.
#include <QLocale>
#include <QString>

#include "WindowLayoutCheck.h"

namespace vxtest {

class UserLanguage {
public:
    explicit UserLanguage(const QString &code) : m_catalogues(code), m_previous(QLocale())
    {
        QLocale::setDefault(QLocale(code));
    }
    ~UserLanguage() { QLocale::setDefault(m_previous); }
    UserLanguage(const UserLanguage &) = delete;
    UserLanguage &operator=(const UserLanguage &) = delete;

private:
    WindowLanguage m_catalogues;
    QLocale m_previous;
};

} // namespace vxtest
