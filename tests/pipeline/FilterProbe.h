#pragma once
// Test helpers for the raster filters: a probe that counts what a filter
// publishes on its output and preview streams, and a check of an operator's
// settings keys (defaults when nothing is stored, stored values loaded in
// the constructor, values written back in the destructor).
#include <QSettings>
#include <QtTest>
#include <functional>
#include <opencv2/core.hpp>
#include <vector>

#include "settings/AppSettings.h"
#include "pipeline/OpRasToRas.h"

namespace vxtest {

struct FilterProbe {
    int outputs = 0;
    int previews = 0;
    cv::Mat output;
    cv::Mat preview;

    // Subscribes to both streams and forgets the current values handed out at once.
    explicit FilterProbe(const OpRasToRas &op)
    {
        op.getObservableOutputImage().subscribe([this](const cv::Mat &m) {
            ++outputs;
            output = m;
        });
        op.getObservablePreviewImage().subscribe([this](const cv::Mat &m) {
            ++previews;
            preview = m;
        });
        outputs = previews = 0;
    }
};

inline void clearSettings() { QSettings(vx::kOrganisation, vx::kApplication).clear(); }

inline QVariant storedValue(const QString &key, const QVariant &like)
{
    QVariant v = QSettings(vx::kOrganisation, vx::kApplication).value(key);
    if (v.isValid())
        v.convert(like.userType());
    return v;
}

// One settings key of an operator: its default, another value to store, and
// how to read the property it feeds.
template <typename Op> struct SettingsKey {
    QString key;
    QVariant defaultValue;
    QVariant otherValue;
    std::function<QVariant(const Op &)> read;
};

template <typename Op> void checkSettingsKeys(const QString &name, const std::vector<SettingsKey<Op>> &keys)
{
    clearSettings();
    {
        Op op(name);
        for (const auto &k : keys)
            QVERIFY2(k.read(op) == k.defaultValue, qPrintable(k.key));
    }
    for (const auto &k : keys) // the destructor wrote every key
        QVERIFY2(storedValue(k.key, k.defaultValue) == k.defaultValue, qPrintable(k.key));

    {
        QSettings settings(vx::kOrganisation, vx::kApplication);
        for (const auto &k : keys)
            settings.setValue(k.key, k.otherValue);
    }
    {
        Op op(name);
        for (const auto &k : keys)
            QVERIFY2(k.read(op) == k.otherValue, qPrintable(k.key));
    }
    for (const auto &k : keys)
        QVERIFY2(storedValue(k.key, k.otherValue) == k.otherValue, qPrintable(k.key));
}

} // namespace vxtest
