/*
 * Holds each of the five options in a BehaviorSubject, so a getter returns the latest value and a
 * stream delivers each later one. The constructor loads all of them from the program settings, and
 * the destructor writes them back. Every key is the prefix plus a suffix, for example
 * "Settings_DetectPointCircleSize". Setters only publish; nothing reaches storage until
 * saveSettings runs.
 */
#include "options/ModelOptions.h"

#include <QSettings>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"

namespace {
// Upper bound for both circle sizes when they are read back.
constexpr int kMaxPointCircleSize = 100;
} // namespace

// The prefix is initialised before the body runs, and loadSettings needs it to build the keys. The
// subjects exist only after loadSettings, so no getter may run before it.
ModelOptions::ModelOptions(QObject *parent) : QObject(parent), m_keyPrefix("Settings")
{
    loadSettings();
}

ModelOptions::~ModelOptions()
{
    saveSettings();
}

void ModelOptions::loadSettings()
{
    vx::ProgramSettings s(vx::kOrganisation, vx::kApplication);
    // Point sizes within the options window's range, 0..100 px.
    m_invertMouseZoomScroll = std::make_unique<rx::BehaviorSubject<bool>>(
        vx::storedBool(s, m_keyPrefix + "_GeneralInvertMouseZoomScroll", false));
    m_detectPointCircleSize = std::make_unique<rx::BehaviorSubject<int>>(
        vx::storedInt(s, m_keyPrefix + "_DetectPointCircleSize", 6, 0, kMaxPointCircleSize));
    m_detectPointIgnoreTransformation = std::make_unique<rx::BehaviorSubject<bool>>(
        vx::storedBool(s, m_keyPrefix + "_DetectPointIgnoreTransformation", false));
    m_drawingPointCircleSize = std::make_unique<rx::BehaviorSubject<int>>(
        vx::storedInt(s, m_keyPrefix + "_DrawingPointCircleSize", 6, 0, kMaxPointCircleSize));
    m_drawingPointIgnoreTransformation = std::make_unique<rx::BehaviorSubject<bool>>(
        vx::storedBool(s, m_keyPrefix + "_DrawingPointIgnoreTransformation", false));
}

// Writes all five values, changed or not. The keys must match loadSettings exactly; the first one
// carries "General", which its getter's name lacks.
void ModelOptions::saveSettings()
{
    vx::ProgramSettings s(vx::kOrganisation, vx::kApplication);
    s.setValue(m_keyPrefix + "_GeneralInvertMouseZoomScroll", getInvertMouseZoomScroll());
    s.setValue(m_keyPrefix + "_DetectPointCircleSize", getDetectPointCircleSize());
    s.setValue(m_keyPrefix + "_DetectPointIgnoreTransformation", getDetectPointIgnoreTransformation());
    s.setValue(m_keyPrefix + "_DrawingPointCircleSize", getDrawingPointCircleSize());
    s.setValue(m_keyPrefix + "_DrawingPointIgnoreTransformation", getDrawingPointIgnoreTransformation());
}

// Each getter returns the value its subject last took, either from loading or from a setter.
bool ModelOptions::getInvertMouseZoomScroll() const { return m_invertMouseZoomScroll->getValue(); }
int ModelOptions::getDetectPointCircleSize() const { return m_detectPointCircleSize->getValue(); }
bool ModelOptions::getDetectPointIgnoreTransformation() const { return m_detectPointIgnoreTransformation->getValue(); }
int ModelOptions::getDrawingPointCircleSize() const { return m_drawingPointCircleSize->getValue(); }
bool ModelOptions::getDrawingPointIgnoreTransformation() const { return m_drawingPointIgnoreTransformation->getValue(); }

rx::Observable<bool> ModelOptions::getObservableInvertMouseZoomScroll() const { return m_invertMouseZoomScroll->observable(); }
rx::Observable<int> ModelOptions::getObservableDetectPointCircleSize() const { return m_detectPointCircleSize->observable(); }
rx::Observable<bool> ModelOptions::getObservableDetectPointIgnoreTransformation() const
{
    return m_detectPointIgnoreTransformation->observable();
}
rx::Observable<int> ModelOptions::getObservableDrawingPointCircleSize() const { return m_drawingPointCircleSize->observable(); }
rx::Observable<bool> ModelOptions::getObservableDrawingPointIgnoreTransformation() const
{
    return m_drawingPointIgnoreTransformation->observable();
}

// No clamping here: a size outside 0..100 is published and later stored as given.
void ModelOptions::setInvertMouseZoomScroll(bool value) { m_invertMouseZoomScroll->onNext(value); }
void ModelOptions::setDetectPointCircleSize(int value) { m_detectPointCircleSize->onNext(value); }
void ModelOptions::setDetectPointIgnoreTransformation(bool value) { m_detectPointIgnoreTransformation->onNext(value); }
void ModelOptions::setDrawingPointCircleSize(int value) { m_drawingPointCircleSize->onNext(value); }
void ModelOptions::setDrawingPointIgnoreTransformation(bool value) { m_drawingPointIgnoreTransformation->onNext(value); }
