// Fuzz target of the cloud client's reply reading: the first byte picks the
// operation, the next two the HTTP status, the rest is the reply body, served
// by a loopback HTTP server on 127.0.0.1 to the real client. Whatever the
// reply, the status reported is the one served (or none), a success rests
// on a reply, a failed sign-in hands over no user, tokens change only as
// each operation says, and templates kept are usable.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "FuzzBackend.h"
#include "FuzzSupport.h"
#include "cloud/daoBack4App.h"

namespace {
LoopbackHttpStub *g_stub = nullptr;

bool isEmpty(const CloudUserRecord &r)
{
    return r.objectId.isEmpty() && r.username.isEmpty() && r.email.isEmpty() && r.sessionToken.isEmpty() &&
           r.firstname.isEmpty() && r.lastname.isEmpty() && r.userTitle.isEmpty() && r.companyName.isEmpty() &&
           r.address.isEmpty() && r.postalCode.isEmpty() && r.country.isEmpty() && r.city.isEmpty() &&
           r.vatNumber.isEmpty() && !r.subscribedNewsletter;
}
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
    // The client's own token: from an earlier input's sign-in, if any.
    const QString kept = cloud->getSessionToken();
    const QString passed = "r:fuzz";
    int statusCode = 0;
    int errorCode = 0;
    QString message;
    QString token = passed;
    QString question;
    bool succeeded = false;
    switch (operation) {
    case 0: {
        const CloudUserRecord record =
            cloud->login("a@b.c", "secret", "install", question, statusCode, errorCode, message);
        succeeded = !isEmpty(record);
        VX_FUZZ_CHECK(!succeeded || cloud->getSessionToken() == record.sessionToken,
                      "a sign-in keeps the new session's token");
        VX_FUZZ_CHECK(cloud->getSessionToken() == kept || cloud->getSessionToken() == record.sessionToken,
                      "a failed sign-in keeps the client's token");
        break;
    }
    case 1:
        succeeded = cloud->checkUsername("someone", statusCode, errorCode, message);
        break;
    case 2:
        succeeded = cloud->logout(token, statusCode, errorCode, message);
        VX_FUZZ_CHECK(token == passed || token.isEmpty(), "a sign-out keeps the token or empties it");
        VX_FUZZ_CHECK(!succeeded || token.isEmpty(), "a sign-out that succeeded empties the token");
        VX_FUZZ_CHECK(cloud->getSessionToken() == kept || (kept == passed && cloud->getSessionToken().isEmpty()),
                      "a sign-out empties the client's token only when it was the one signed out");
        break;
    case 3:
        succeeded = cloud->checkSessionToken(token, statusCode, errorCode, message);
        VX_FUZZ_CHECK(succeeded || token == passed, "a session not confirmed keeps its token");
        VX_FUZZ_CHECK(cloud->getSessionToken() == (kept == passed ? token : kept),
                      "the client's token follows the check only when it was the one checked");
        break;
    default: {
        const QVector<ModelArucoMarkerTemplate> templates =
            cloud->getArucoMarkerTemplates(token, statusCode, errorCode, message);
        succeeded = !templates.isEmpty();
        for (const ModelArucoMarkerTemplate &record : templates)
            VX_FUZZ_CHECK(vxfuzz::isUsableTemplate(record), "every template kept is usable");
        VX_FUZZ_CHECK(cloud->getSessionToken() == kept, "the template query leaves the client's token");
        break;
    }
    }
    VX_FUZZ_CHECK(statusCode == 0 || statusCode == status, "the status reported is the one served");
    VX_FUZZ_CHECK(!succeeded || statusCode == status, "a success rests on a reply");
    g_stub->clear();
    vxfuzz::stopAtExit(g_stub);
    return 0;
}
