/*
 * Holds the state of one calibration module: the settings, which are fixed at construction, the
 * flag word derived from them, the output file path, two remembered dialog folders and the picture
 * map with its subject. The constructor loads the folders from the program settings and seeds a
 * behavior subject with the empty map, so any subscriber gets the current list at once; the
 * destructor writes the folders back. Each change to the map ends in publish, which sends the
 * whole map. Because records are shared pointers, a result written in place is seen through
 * earlier copies too. getCalibrationFlags stays 0 until validateSettings has run.
 */
#include "modules/calibration/ModelCameraCalibration.h"

#include <QGraphicsScene>
#include <QSettings>
#include <iostream>
#include <opencv2/calib3d.hpp>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"

namespace {
// Renaming either key drops folders users already have stored, because loadSettings then falls
// back to empty strings.
constexpr const char *kPicturesFolderKey = "lastOpendPathOfModelCalibrationPictures"; // sic: the stored key
constexpr const char *kFileFolderKey = "lastOpendPathOfCalibrationFile";
} // namespace

// Delegates with a default CalibrationSettings, so the program always calibrates with those
// defaults.
ModelCameraCalibration::ModelCameraCalibration() : ModelCameraCalibration(Settings()) {}

ModelCameraCalibration::ModelCameraCalibration(const Settings &settings)
    : m_settings(settings), m_graphicsScene(std::make_unique<QGraphicsScene>())
{
    loadSettings();
    // The subject is created after loadSettings, seeded with the still empty map.
    m_observableCalibrationPictures = std::make_unique<rx::BehaviorSubject<CalibrationPictureMap>>(m_calibrationPictures);
}

// The remembered folders persist only through this destructor; the setters below write nothing to
// the settings.
ModelCameraCalibration::~ModelCameraCalibration() { saveSettings(); }

void ModelCameraCalibration::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_lastOpendPathOfModelCalibrationPictures = settings.value(kPicturesFolderKey, QString()).toString();
    m_lastOpendPathOfCalibrationFile = settings.value(kFileFolderKey, QString()).toString();
}

void ModelCameraCalibration::saveSettings() const
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kPicturesFolderKey, m_lastOpendPathOfModelCalibrationPictures);
    settings.setValue(kFileFolderKey, m_lastOpendPathOfCalibrationFile);
}

void ModelCameraCalibration::validateSettings()
{
    const cv::Size board = m_settings.boardSize;
    // Both checks only print; a bad size still produces a flag word and the run goes on with it.
    if (board.width < 1 || board.height < 1)
        std::cerr << "Invalid Board size: " << board.width << " " << board.height << std::endl;
    if (m_settings.squareSize <= 1e-5f)
        std::cerr << "Invalid square size " << m_settings.squareSize << std::endl;

    int flags = 0;
    if (m_settings.fixPrincipalPoint)
        flags |= cv::CALIB_FIX_PRINCIPAL_POINT;
    if (m_settings.zeroTangentDist)
        flags |= cv::CALIB_ZERO_TANGENT_DIST;
    // Any nonzero ratio fixes the aspect ratio; with the defaults the word holds the fixed
    // principal point, zero tangent distortion, fixed aspect ratio, K4 and K5.
    if (m_settings.aspectRatio != 0.0f)
        flags |= cv::CALIB_FIX_ASPECT_RATIO;
    if (m_settings.fixK1)
        flags |= cv::CALIB_FIX_K1;
    if (m_settings.fixK2)
        flags |= cv::CALIB_FIX_K2;
    if (m_settings.fixK3)
        flags |= cv::CALIB_FIX_K3;
    if (m_settings.fixK4)
        flags |= cv::CALIB_FIX_K4;
    if (m_settings.fixK5)
        flags |= cv::CALIB_FIX_K5;

    // For the fisheye model the word is reassigned, not extended: tangent distortion, aspect ratio
    // and K5 are dropped. With the defaults it becomes fixed skew, recompute extrinsics, K4 and
    // the fixed principal point.
    if (m_settings.useFisheyeModel) {
        flags = cv::fisheye::CALIB_FIX_SKEW | cv::fisheye::CALIB_RECOMPUTE_EXTRINSIC;
        if (m_settings.fixK1)
            flags |= cv::fisheye::CALIB_FIX_K1;
        if (m_settings.fixK2)
            flags |= cv::fisheye::CALIB_FIX_K2;
        if (m_settings.fixK3)
            flags |= cv::fisheye::CALIB_FIX_K3;
        if (m_settings.fixK4)
            flags |= cv::fisheye::CALIB_FIX_K4;
        if (m_settings.fixPrincipalPoint)
            flags |= cv::fisheye::CALIB_FIX_PRINCIPAL_POINT;
    }
    m_calibrationFlags = flags;
}

// Sends a copy of the whole map, never a change set, so a subscriber always redraws everything.
void ModelCameraCalibration::publish() { m_observableCalibrationPictures->onNext(m_calibrationPictures); }

void ModelCameraCalibration::addCalibrationPictures(const QStringList &paths)
{
    // A replaced record is freed once no map copy holds it any more.
    for (const QString &path : paths) {
        // The fresh record carries the not-calibrated result and no points; inserting under an
        // existing key replaces the old record. An empty list still publishes once.
        auto picture = QSharedPointer<ModelCalibrationPicture>::create();
        picture->path = path;
        m_calibrationPictures.insert(path, picture);
    }
    publish();
}

void ModelCameraCalibration::removeCalibrationPicture(const QString &path)
{
    // Removing an unlisted path changes nothing but still publishes.
    m_calibrationPictures.remove(path);
    publish();
}

void ModelCameraCalibration::removeAllCalibrationPictures()
{
    m_calibrationPictures.clear();
    publish();
}

void ModelCameraCalibration::setPictureReprojectionError(const QString &path, double value)
{
    const auto found = m_calibrationPictures.find(path);
    if (found == m_calibrationPictures.end())
        return;
    // The record is shared, so map copies already sent to subscribers or held by the run see the
    // new value even before this publication.
    found.value()->reprojectionError = value;
    publish();
}

// The map is returned by value, but its records are the same shared objects the model edits.
CalibrationPictureMap ModelCameraCalibration::getCalibrationPictures() const { return m_calibrationPictures; }

rx::Observable<CalibrationPictureMap> ModelCameraCalibration::getObservableCalibrationPictures() const
{
    return m_observableCalibrationPictures->observable();
}

cv::Size ModelCameraCalibration::getBoardSize() const { return m_settings.boardSize; }
int ModelCameraCalibration::getPatternKind() const { return m_settings.patternKind; }
float ModelCameraCalibration::getSquareSize() const { return m_settings.squareSize; }
float ModelCameraCalibration::getAspectRatio() const { return m_settings.aspectRatio; }
// This is 0 until validateSettings has built the word.
int ModelCameraCalibration::getCalibrationFlags() const { return m_calibrationFlags; }
bool ModelCameraCalibration::getUseFisheyeModel() const { return m_settings.useFisheyeModel; }
bool ModelCameraCalibration::getShowUndistorsed() const { return m_settings.showUndistorsed; }
bool ModelCameraCalibration::getWriteImagePoints() const { return m_settings.writeImagePoints; }
bool ModelCameraCalibration::getWriteExtrinsicParameters() const { return m_settings.writeExtrinsicParameters; }
bool ModelCameraCalibration::getWriteGridPoints() const { return m_settings.writeGridPoints; }
std::string ModelCameraCalibration::getCalibrationFilePath() const { return m_calibrationFilePath; }
void ModelCameraCalibration::setCalibrationFilePath(const std::string &path) { m_calibrationFilePath = path; }
QString ModelCameraCalibration::getLastOpendPathOfModelCalibrationPictures() const
{
    return m_lastOpendPathOfModelCalibrationPictures;
}
void ModelCameraCalibration::setLastOpendPathOfModelCalibrationPictures(const QString &path)
{
    m_lastOpendPathOfModelCalibrationPictures = path;
}
QString ModelCameraCalibration::getLastOpendPathOfCalibrationFile() const { return m_lastOpendPathOfCalibrationFile; }
void ModelCameraCalibration::setLastOpendPathOfCalibrationFile(const QString &path)
{
    m_lastOpendPathOfCalibrationFile = path;
}
// The scene belongs to the model and lives exactly as long as it does.
QGraphicsScene *ModelCameraCalibration::getGraphicsScene() const { return m_graphicsScene.get(); }
