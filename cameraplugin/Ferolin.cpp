#include "Ferolin.h"

#include <QDebug>
#include <QStringList>
#include <mutex>

#include "IndustrialCameraSetup.h"
#include "galaxy/SimulatedGalaxySdk.h"

Ferolin::Ferolin() = default;
Ferolin &Ferolin::operator=(const Ferolin &) { return *this; }
Ferolin &Ferolin::operator=(Ferolin &&) noexcept { return *this; }

namespace {

// This build drives simulated cameras: FEROLIN_SIMULATED_CAMERAS names the
// JSON file that describes them (none when unset). Their journal is kept
// for ferolinSimulatedJournal.
std::mutex journalMutex;
QStringList journal;

} // namespace

extern "C" {

void changeIndustrialCameraSettings(QString cameraName, double exposureTime, int balanceWhiteAuto, int width,
                                    int height)
{
    std::vector<galaxy::SimulatedCamera> cameras;
    QString error;
    if (!galaxy::SimulatedGalaxySdk::loadCameras(qEnvironmentVariable("FEROLIN_SIMULATED_CAMERAS"), cameras, &error))
        qWarning().noquote() << QStringLiteral("Simulated cameras not readable: ") + error;
    galaxy::SimulatedGalaxySdk sdk(std::move(cameras));
    ferolin::configureIndustrialCameras(sdk, cameraName, exposureTime, balanceWhiteAuto, width, height);

    const std::lock_guard<std::mutex> lock(journalMutex);
    for (const std::string &line : sdk.journal())
        journal << QString::fromStdString(line);
}

void test() { qDebug().noquote() << QStringLiteral("Executing test() method from DLL"); }

// The simulated cameras' calls since the last read, for tests that load the
// library the way the program does. Handed out through a pointer: a C
// function cannot return a C++ class.
FEROLIN_EXPORT void ferolinSimulatedJournal(QStringList *lines)
{
    const std::lock_guard<std::mutex> lock(journalMutex);
    lines->clear();
    lines->swap(journal);
}
}
