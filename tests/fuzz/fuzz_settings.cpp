// Fuzz target of the settings reader: the bytes are a settings file, read by
// the program's own reader alone (no windows, no models, no files; those are
// fuzzed by fuzz_settingsmodels). Whatever the input, nothing it claims is
// allocated (a billion-entry list would end the run as out of memory), the
// reader's cost stays within a small multiple of the input's size (a long
// section name over many keys would take gigabytes; the time limit is the
// check), the start-up check's cutting of refused entries leaves exactly the
// rest, and what the program writes of the values it read is read back
// without a refusal and written again unchanged.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"

namespace {
bool sameValues(const QSettings::SettingsMap &a, const QSettings::SettingsMap &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto entry = a.cbegin(); entry != a.cend(); ++entry) {
        const QVariant &other = b.value(entry.key());
        if (entry.value().userType() != other.userType())
            return false;
        // A serialised NaN is not equal to itself; its text is.
        if (entry.value() != other && entry.value().toString() != other.toString())
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *application = new QCoreApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const vx::SettingsText read = vx::readSettingsText(bytes);
    VX_FUZZ_CHECK(read.unreadable.isEmpty() || (read.values.isEmpty() && read.refused.isEmpty()),
                  "a text refused whole yields nothing");

    // What the start-up check keeps of the file.
    QByteArray kept;
    int from = 0;
    for (const vx::RefusedSetting &entry : read.refused) {
        VX_FUZZ_CHECK(entry.start >= from && entry.start < entry.end && entry.end <= bytes.size(),
                      "refused entries lie within the text, in order");
        kept += bytes.mid(from, entry.start - from);
        from = entry.end;
    }
    kept += bytes.mid(from);
    const vx::SettingsText rest = vx::readSettingsText(kept);
    // Shorter by what was cut, the rest may hold too many key characters
    // for its size: the check then sets the whole file aside.
    if (rest.unreadable.isEmpty()) {
        VX_FUZZ_CHECK(rest.refused.isEmpty(), "the text without its refused entries has none");
        // A refused entry may repeat a good key; the good value stays either way.
        VX_FUZZ_CHECK(sameValues(rest.values, read.values), "cutting refused entries keeps every other value");
    }

    const QByteArray written = vx::settingsText(read.values);
    // The program does not write what its reader would refuse whole.
    if (!vx::settingsTextRefusal(read.values, written).isEmpty())
        return 0;
    const vx::SettingsText reread = vx::readSettingsText(written);
    VX_FUZZ_CHECK(reread.unreadable.isEmpty() && reread.refused.isEmpty(), "what the program writes it reads");
    VX_FUZZ_CHECK(reread.values.keys() == read.values.keys(), "what is written keeps every key");
    const QByteArray rewritten = vx::settingsText(reread.values);
    const vx::SettingsText again = vx::readSettingsText(rewritten);
    VX_FUZZ_CHECK(sameValues(again.values, reread.values), "values written once read back the same");
    VX_FUZZ_CHECK(vx::settingsText(again.values) == rewritten, "text written once is written again unchanged");
    return 0;
}
