#pragma once
// Colour exchange stage: every pixel whose channels all lie within the
// range around the colour to change is painted with the replacement colour.
// Owns the three colours as four-entry [B, G, R, A] vectors (fixed settings
// keys shared by every instance) and reports the channel count it treated
// the last image with (3, or 4 for any other count; alpha is ignored for
// three channels). Knows nothing of docks or chains.
// Declares no signals or slots of its own.

#include <QVector>

#include "pipeline/OpRasToRas.h"

class OpRasToRasColorExchange : public OpRasToRas {
public:
    explicit OpRasToRasColorExchange(const QString &name);
    ~OpRasToRasColorExchange() override;

    void loadSettings() override;
    void saveSettings() override;
    void setInput(const cv::Mat &input) override;
    QString getStepTitle() const override;

    QVector<int> getColorToChange() const;
    QVector<int> getColorRange() const;
    QVector<int> getColorReplacement() const;
    int getChannels() const;

    rx::Observable<QVector<int>> getObservableColorToChange() const;
    rx::Observable<QVector<int>> getObservableColorRange() const;
    rx::Observable<QVector<int>> getObservableColorReplacement() const;
    rx::Observable<int> getObservableChannels() const;

    // Publish also an unchanged colour, then recompute the last input. A
    // vector is brought to exactly four entries (missing ones are 0).
    void setColorToChange(const QVector<int> &color);
    void setColorRange(const QVector<int> &range);
    void setColorReplacement(const QVector<int> &color);
    // Publishes also an unchanged count; called by the processing only.
    void setChannels(int channels);

private:
    std::unique_ptr<rx::BehaviorSubject<QVector<int>>> m_colorToChange;
    std::unique_ptr<rx::BehaviorSubject<QVector<int>>> m_colorRange;
    std::unique_ptr<rx::BehaviorSubject<QVector<int>>> m_colorReplacement;
    std::unique_ptr<rx::BehaviorSubject<int>> m_channels;
};
