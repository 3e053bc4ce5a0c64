/*
 * Keeps one controller for the whole process. It owns the options model, forwards every read,
 * stream and write to it as given, and opens at most one options window. instance() builds it on
 * the first call in a function-local static, so at exit the static's destruction runs the private
 * destructor through the friend deleter. That destructor deletes a window that is still open and
 * then the model, whose own destructor stores the options. The window reports its closing through
 * clearView, which lets showView open a new one.
 */
#include "options/ControllerOptions.h"

#include <QCoreApplication>

#include "options/ModelOptions.h"
#include "options/ViewOptions.h"

// Needed because the destructor is private: std::default_delete cannot reach it, but this friend
// struct can.
struct ControllerOptionsDeleter {
    void operator()(ControllerOptions *c) const { delete c; }
};

ControllerOptions *ControllerOptions::instance()
{
    // Thread-safe one-time creation; destroyed at process exit, which stores the options.
    static std::unique_ptr<ControllerOptions, ControllerOptionsDeleter> controller(new ControllerOptions());
    return controller.get();
}

// The model has no QObject parent, so only the destructor frees it. It reads the stored options
// while it is being built, so the first instance() call loads them.
ControllerOptions::ControllerOptions() : QObject(nullptr), m_model(new ModelOptions(nullptr)) {}

ControllerOptions::~ControllerOptions()
{
    // A window still open at exit; widgets can only be deleted while the application lives.
    if (m_view && QCoreApplication::instance())
        delete m_view.data();
    // Deleted last, so the options are stored even when no window was open.
    delete m_model;
}

bool ControllerOptions::getInvertMouseZoomScroll() const { return m_model->getInvertMouseZoomScroll(); }
int ControllerOptions::getDetectPointCircleSize() const { return m_model->getDetectPointCircleSize(); }
bool ControllerOptions::getDetectPointIgnoreTransformation() const { return m_model->getDetectPointIgnoreTransformation(); }
int ControllerOptions::getDrawingPointCircleSize() const { return m_model->getDrawingPointCircleSize(); }
bool ControllerOptions::getDrawingPointIgnoreTransformation() const { return m_model->getDrawingPointIgnoreTransformation(); }

rx::Observable<bool> ControllerOptions::getObservableInvertMouseZoomScroll() const
{
    return m_model->getObservableInvertMouseZoomScroll();
}
rx::Observable<int> ControllerOptions::getObservableDetectPointCircleSize() const
{
    return m_model->getObservableDetectPointCircleSize();
}
rx::Observable<bool> ControllerOptions::getObservableDetectPointIgnoreTransformation() const
{
    return m_model->getObservableDetectPointIgnoreTransformation();
}
rx::Observable<int> ControllerOptions::getObservableDrawingPointCircleSize() const
{
    return m_model->getObservableDrawingPointCircleSize();
}
rx::Observable<bool> ControllerOptions::getObservableDrawingPointIgnoreTransformation() const
{
    return m_model->getObservableDrawingPointIgnoreTransformation();
}

// No range check is made here: a size goes to the model as given.
void ControllerOptions::setInvertMouseZoomScroll(bool value) { m_model->setInvertMouseZoomScroll(value); }
void ControllerOptions::setDetectPointCircleSize(int value) { m_model->setDetectPointCircleSize(value); }
void ControllerOptions::setDetectPointIgnoreTransformation(bool value) { m_model->setDetectPointIgnoreTransformation(value); }
void ControllerOptions::setDrawingPointCircleSize(int value) { m_model->setDrawingPointCircleSize(value); }
void ControllerOptions::setDrawingPointIgnoreTransformation(bool value) { m_model->setDrawingPointIgnoreTransformation(value); }

void ControllerOptions::showView()
{
    if (m_view)
        return; // the open window is neither raised nor activated
    m_view = new ViewOptions(this, nullptr);
    m_view->show();
}

// Called from the window's close event, before its deferred deletion, so a showView call in
// between opens a new window instead of returning early.
void ControllerOptions::clearView() { m_view = nullptr; }

ViewOptions *ControllerOptions::getView() const { return m_view.data(); }
