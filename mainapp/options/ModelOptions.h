#pragma once
// Application-wide options: mouse-wheel zoom direction and the size and
// scaling of the point markers of detected contours and of the drawing
// editor. Loaded when created, stored when destroyed, under the keys
// "Settings" + suffix in QSettings("BRELTAQ", "Velorix").

#include <QObject>
#include <QString>
#include <memory>

#include "rx/Rx.h"

class ModelOptions : public QObject {
public:
    explicit ModelOptions(QObject *parent = nullptr);
    ~ModelOptions() override;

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

    // Publish also an unchanged value: readers redraw on every set.
    void setInvertMouseZoomScroll(bool value);
    void setDetectPointCircleSize(int value);
    void setDetectPointIgnoreTransformation(bool value);
    void setDrawingPointCircleSize(int value);
    void setDrawingPointIgnoreTransformation(bool value);

    void loadSettings();
    void saveSettings();

private:
    QString m_keyPrefix;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_invertMouseZoomScroll;
    std::unique_ptr<rx::BehaviorSubject<int>> m_detectPointCircleSize;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_detectPointIgnoreTransformation;
    std::unique_ptr<rx::BehaviorSubject<int>> m_drawingPointCircleSize;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_drawingPointIgnoreTransformation;
};
