#pragma once
// Process-wide owner of the options model: hands the values and their
// streams to every reader, takes the options window's changes and opens that
// window (one at a time). Created on first use, destroyed at process exit,
// when the model stores the options.

#include <QObject>
#include <QPointer>

#include "rx/Rx.h"

class ModelOptions;
class ViewOptions;

class ControllerOptions : public QObject {
public:
    static ControllerOptions *instance();

    bool getInvertMouseZoomScroll() const;
    int getDetectPointCircleSize() const;
    bool getDetectPointIgnoreTransformation() const;
    int getDrawingPointCircleSize() const;
    bool getDrawingPointIgnoreTransformation() const;

    rx::Observable<bool> getObservableInvertMouseZoomScroll() const;
    rx::Observable<int> getObservableDetectPointCircleSize() const;
    rx::Observable<bool> getObservableDetectPointIgnoreTransformation() const;
    rx::Observable<int> getObservableDrawingPointCircleSize() const;
    rx::Observable<bool> getObservableDrawingPointIgnoreTransformation() const;

    void setInvertMouseZoomScroll(bool value);
    void setDetectPointCircleSize(int value);
    void setDetectPointIgnoreTransformation(bool value);
    void setDrawingPointCircleSize(int value);
    void setDrawingPointIgnoreTransformation(bool value);

    // Opens the options window unless one is open already.
    void showView();
    // Called by the options window when it closes.
    void clearView();
    // The open options window, or null.
    ViewOptions *getView() const;

private:
    ControllerOptions();
    ~ControllerOptions() override;
    friend struct ControllerOptionsDeleter;

    // Guarded: the window may already be gone when the process ends.
    QPointer<ViewOptions> m_view;
    ModelOptions *m_model = nullptr;
};
