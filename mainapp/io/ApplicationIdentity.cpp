/*
 * Keeps the name-with-year and version strings in function-local statics behind one shared mutex.
 * Each getter falls back to QCoreApplication's values while its string is still null.
 */
#include "io/ApplicationIdentity.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {
// Function-local statics are created on first use, so they exist whichever caller reaches them
// first.
QMutex &identityMutex()
{
    static QMutex mutex;
    return mutex;
}
QString &storedNameAndYear()
{
    static QString text;
    return text;
}
QString &storedVersion()
{
    static QString text;
    return text;
}
} // namespace

QString ApplicationIdentity::getApplicationNameAndYear()
{
    QMutexLocker lock(&identityMutex());
    // Only a null string falls back. Setting an empty but non-null string returns that empty text,
    // and setting a null QString restores the fallback.
    return storedNameAndYear().isNull() ? QCoreApplication::applicationName() : storedNameAndYear();
}

QString ApplicationIdentity::getVersion()
{
    QMutexLocker lock(&identityMutex());
    // The fallback adds the "Version " prefix to the bare version.
    return storedVersion().isNull() ? "Version " + QCoreApplication::applicationVersion() : storedVersion();
}

void ApplicationIdentity::setApplicationNameAndYear(const QString &nameAndYear)
{
    QMutexLocker lock(&identityMutex());
    storedNameAndYear() = nameAndYear;
}

void ApplicationIdentity::setVersion(const QString &version)
{
    QMutexLocker lock(&identityMutex());
    storedVersion() = version;
}
