// Fuzz target of the cloud client's reply reading: the first byte picks the
// operation, the next two the HTTP status, the rest is the reply body, served
// by a loopback HTTP server on 127.0.0.1 to the real client.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "FuzzBackend.h"
#include "FuzzSupport.h"
#include "cloud/daoBack4App.h"

namespace {
LoopbackHttpStub *g_stub = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    g_stub = vxfuzz::serveBackendFromLoopback();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int operation = data[0] % 5;
    const int status = 100 + (data[1] << 8 | data[2]) % 500;
    const QByteArray body(reinterpret_cast<const char *>(data + 3), int(size - 3));
    g_stub->setDefaultReply(StubReply{status, "application/json", body, false});
    daoBack4App *cloud = daoBack4App::instance();
    int statusCode = 0;
    int errorCode = 0;
    QString message;
    QString token = "r:fuzz";
    QString question;
    switch (operation) {
    case 0:
        cloud->login("a@b.c", "secret", "install", question, statusCode, errorCode, message);
        break;
    case 1:
        cloud->checkUsername("someone", statusCode, errorCode, message);
        break;
    case 2:
        cloud->logout(token, statusCode, errorCode, message);
        break;
    case 3:
        cloud->checkSessionToken(token, statusCode, errorCode, message);
        break;
    default:
        cloud->getArucoMarkerTemplates(token, statusCode, errorCode, message);
        break;
    }
    g_stub->clear();
    return 0;
}
