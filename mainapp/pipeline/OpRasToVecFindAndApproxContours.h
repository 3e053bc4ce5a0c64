#pragma once
// Contour detection stage: finds the contours of the non-zero pixels of its
// input, approximates each by a closed polygon and publishes them as point
// and polygon elements (one point per vertex). Owns the detection parameters
// (fixed settings keys, so both chains share them) and, through OpRasToVec,
// the element sets it created. Sends each new set on to the drawing editor
// unless manual sending is on. Knows nothing of docks, chains or the editor;
// reads only the detect-point options, to republish its set when they change.
// Declares no signals or slots of its own.

#include <QColor>
#include <QList>

#include "pipeline/OpRasToVec.h"

class OpRasToVecFindAndApproxContours : public OpRasToVec {
public:
    explicit OpRasToVecFindAndApproxContours(const QString &name);
    ~OpRasToVecFindAndApproxContours() override;

    void loadSettings() override;
    void saveSettings() override;
    // Static items only: the detected contours are not edited here.
    void addToScene(QGraphicsScene *scene, int z) override;

    void setInput(const cv::Mat &image) override;
    QString getStepTitle() const override;
    void process() override;
    // Publishes the current detected set on the sent elements; nothing
    // while the last detection failed (its failure says why).
    void sendToDrawing() override;

    // Flags and indexes: nothing happens for an unchanged value; otherwise
    // publish and detect again.
    void setActive(bool active) override;
    void setRetrievalMode(int mode);
    void setApproximationMethod(int method);
    // Numbers and colours: publish also an unchanged value, then detect again.
    void setEpsilon(double epsilon);
    void setLineThickness(double thickness);
    void setLineColor(QColor color);
    // Only publishes; switching manual sending off sends nothing.
    void setSendManually(bool sendManually);

    int getRetrievalMode() const;
    int getApproximationMethod() const;
    double getEpsilon() const;
    // From the settings only; it steers the approximation, never the polygons.
    bool isClosed() const;
    double getLineThickness() const;
    QColor getLineColor() const;
    bool isSendManually() const;

    rx::Observable<int> getObservableRetrievalMode() const;
    rx::Observable<int> getObservableApproximationMethod() const;
    rx::Observable<double> getObservableEpsilon() const;
    rx::Observable<double> getObservableLineThickness() const;
    rx::Observable<QColor> getObservableLineColor() const;
    rx::Observable<bool> getObservableSendManually() const;

private:
    VxGraphicsElementSet detect() const;

    QList<rx::Subscription> m_optionsSubscriptions;
    std::unique_ptr<rx::BehaviorSubject<int>> m_retrievalMode;
    std::unique_ptr<rx::BehaviorSubject<int>> m_approximationMethod;
    std::unique_ptr<rx::BehaviorSubject<double>> m_epsilon;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_closed;
    std::unique_ptr<rx::BehaviorSubject<double>> m_lineThickness;
    std::unique_ptr<rx::BehaviorSubject<QColor>> m_lineColor;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_sendManually;
};
