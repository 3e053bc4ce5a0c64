#pragma once
// Shared by the stitching model's tests: where the first picture sees the
// scene, the algorithm's choices as one value, and a base that makes the
// scene once, points the runs' event pump at the test's hook and gives
// every test function an empty settings store and a folder of its own.
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "SettingsStore.h"
#include "StitchingFixtures.h"
#include "drawing/EventPump.h"
#include "modules/stitching/ModelImageStitching.h"

namespace stitchmodel {
// First picture: the scene seen from (150, 120), 480 x 360.
inline const cv::Point2d kFirstOrigin(150, 120);
inline const cv::Size kPictureSize(480, 360);

struct Algorithm {
    bool matches, hp, lp, twoBands, log, settings;
    double distance;
};

inline void setAlgorithm(ModelImageStitching &model, const Algorithm &a)
{
    model.setSaveMatchingResults(a.matches);
    model.setSaveHPResult(a.hp);
    model.setSaveLPResult(a.lp);
    model.setWithMultiBandBlending(a.twoBands);
    model.setSaveLog(a.log);
    model.setSaveSettings(a.settings);
    model.setMaxFeatureDistanceInPx(a.distance);
}

template <typename T> T current(const rx::Observable<T> &stream)
{
    T value{};
    stream.subscribe([&value](const T &v) { value = v; }).unsubscribe();
    return value;
}

inline Algorithm algorithmOf(ModelImageStitching &model)
{
    return {model.getSaveMatchingResults(), current(model.getObservableSaveHPResult()),
            current(model.getObservableSaveLPResult()), model.getWithMultiBandBlending(),
            model.getSaveLog(), current(model.getObservableSaveSettings()), model.getMaxFeatureDistanceInPx()};
}

inline bool operator==(const Algorithm &a, const Algorithm &b)
{
    return a.matches == b.matches && a.hp == b.hp && a.lp == b.lp && a.twoBands == b.twoBands && a.log == b.log &&
           a.settings == b.settings && a.distance == b.distance;
}
} // namespace stitchmodel

class StitchingModelTest : public QObject {
protected:
    void makeScene()
    {
        m_scene = stitchfix::texture(cv::Size(900, 700), 20261214);
        // Runs pump events at every progress step; here they do the test's hook.
        m_previousPump = vx::setEventPump([this](int) {
            if (m_onPump)
                m_onPump();
        });
    }
    void restorePump() { vx::setEventPump(m_previousPump); }
    void beginFunction()
    {
        vxtest::clearSettingsStore();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_onPump = nullptr;
    }
    QString runOn(ModelImageStitching &model, const QStringList &paths, const QString &output)
    {
        model.setResultPathAndName(output);
        model.setResultPath(QFileInfo(output).path());
        return model.stitchImages(paths);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    cv::Mat m_scene;
    vx::EventPumpFunction m_previousPump;
    std::function<void()> m_onPump;
};
