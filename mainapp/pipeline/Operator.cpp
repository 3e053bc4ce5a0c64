/*
 * Implements the state shared by every operator. The name, the active flag, the status message and
 * the failure text each live in a BehaviorSubject: the getter returns the current value and the
 * observable reports new values. Subclasses report a failed computation through setFailure and
 * logFailure, and getFailureText joins the failure with getStepTitle for display.
 */
#include "pipeline/Operator.h"

#include <QCoreApplication>
#include <QDebug>
#include <opencv2/core.hpp>

// With no Qt parent, no other QObject deletes the operator.
Operator::Operator(const QString &name)
    : QObject(nullptr),
      m_name(std::make_unique<rx::BehaviorSubject<QString>>(name)),
      m_active(std::make_unique<rx::BehaviorSubject<bool>>(false)),
      m_statusMessage(std::make_unique<rx::BehaviorSubject<QString>>(QString())),
      m_failure(std::make_unique<rx::BehaviorSubject<QString>>(QString()))
{
}

Operator::~Operator() = default;

QString Operator::getName() const { return m_name->getValue(); }
void Operator::setName(const QString &name) { m_name->onNext(name); }
rx::Observable<QString> Operator::getObservableName() const { return m_name->observable(); }

void Operator::setActive(bool active) { m_active->onNext(active); }
bool Operator::isActive() const { return m_active->getValue(); }
rx::Observable<bool> Operator::getObservableActive() const { return m_active->observable(); }

rx::Observable<QString> Operator::getObservableStatusMessage() const { return m_statusMessage->observable(); }
QString Operator::getStatusMessage() const { return m_statusMessage->getValue(); }
void Operator::setStatusMessage(const QString &message) { m_statusMessage->onNext(message); }

QString Operator::getFailure() const { return m_failure->getValue(); }
rx::Observable<QString> Operator::getObservableFailure() const { return m_failure->observable(); }

void Operator::setFailure(const QString &failure)
{
    // Equal text is not republished, so a run that fails again for the same reason does not notify
    // subscribers.
    if (failure != getFailure())
        m_failure->onNext(failure);
}

void Operator::logFailure(const std::exception &error) const
{
    // Marks OpenCV errors in the log; other exceptions print only their text.
    const char *kind = dynamic_cast<const cv::Exception *>(&error) ? "cv::Exception: " : "";
    qWarning().noquote() << getName() << "Exception caught:" << kind << error.what();
}

QString Operator::getStepTitle() const
{
    return QCoreApplication::translate("Operator", "The step \"%1\"").arg(getName());
}

QString Operator::getFailureText() const
{
    const QString failure = getFailure();
    if (failure.isEmpty())
        return QString();
    // Example: the title "The contour step" with the failure "there is not enough memory." gives
    // "The contour step failed: there is not enough memory."
    return QCoreApplication::translate("Operator", "%1 failed: %2").arg(getStepTitle(), failure);
}

void Operator::setPersistSettings(bool persist) { m_persistSettings = persist; }
bool Operator::persistsSettings() const { return m_persistSettings; }

void Operator::undo() {}
void Operator::redo() {}
void Operator::createMemento() {}
