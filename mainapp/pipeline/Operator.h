#pragma once
// Base of every pipeline operator: a name, an active flag and a status
// message as reactive properties, the undo/redo/memento slots, settings
// loading and saving, and drawing the operator's result into a scene.
// A concrete operator's constructor ends with its loadSettings() and its
// destructor begins with its saveSettings() (unless persisting is off);
// settings are flat keys in QSettings("BRELTAQ", "Velorix").

#include <QObject>
#include <QString>
#include <exception>
#include <memory>

#include "rx/Rx.h"

class QGraphicsScene;

class Operator : public QObject {
    Q_OBJECT
public:
    explicit Operator(const QString &name);
    ~Operator() override;

    virtual QString getName() const;
    virtual void setName(const QString &name);
    virtual rx::Observable<QString> getObservableName() const;

    // Publishes the flag whether or not it changed.
    virtual void setActive(bool active);
    virtual bool isActive() const;
    virtual rx::Observable<bool> getObservableActive() const;

    virtual rx::Observable<QString> getObservableStatusMessage() const;
    QString getStatusMessage() const;

    // Why the last computation failed, as the user reads it ("there is not
    // enough memory."); empty when it succeeded or nothing was computed.
    // Published only when it changes.
    QString getFailure() const;
    rx::Observable<QString> getObservableFailure() const;
    // The step as a failure message names it ("The blur step").
    virtual QString getStepTitle() const;
    // "<step> failed: <reason>", or empty when the last computation succeeded.
    QString getFailureText() const;

    virtual void loadSettings() = 0;
    virtual void saveSettings() = 0;
    // Off for throw-away chains whose forced values must not overwrite the
    // keys they share with the main chain: the destructor then stores nothing.
    void setPersistSettings(bool persist);
    bool persistsSettings() const;
    // Adds the operator's current result to the scene at z-value z.
    virtual void addToScene(QGraphicsScene *scene, int z) = 0;

public slots:
    // Empty here; the slots are virtual so a Qt connection reaches overrides.
    virtual void undo();
    virtual void redo();
    virtual void createMemento();

protected:
    void setStatusMessage(const QString &message);
    void setFailure(const QString &failure);
    // The error in full (OpenCV's text with its source line) for the log.
    void logFailure(const std::exception &error) const;

    std::unique_ptr<rx::BehaviorSubject<QString>> m_name;
    // Filters replace the value silently in loadSettings, before anyone subscribes.
    std::unique_ptr<rx::BehaviorSubject<bool>> m_active;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_statusMessage;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_failure;

private:
    bool m_persistSettings = true;
};
