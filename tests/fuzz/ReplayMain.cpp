// Runs a fuzz target over the files of its corpus, as CTest's regression
// check: each input once, in name order, outside libFuzzer. With
// --max-len=N a seed longer than the fuzzer reads fails the run: libFuzzer
// would only ever see it cut short.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    int first = 1;
    qint64 maxLen = -1;
    if (argc > 1 && QByteArray(argv[1]).startsWith("--max-len=")) {
        bool ok = false;
        maxLen = QByteArray(argv[1]).mid(10).toLongLong(&ok);
        if (!ok || maxLen <= 0) {
            std::fprintf(stderr, "bad %s\n", argv[1]);
            return 2;
        }
        first = 2;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--max-len=BYTES] CORPUS_FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    // Only the program name reaches the target's initialisation, so neither --max-len nor the
    // corpus paths are read as its own arguments.
    int fuzzArgc = 1;
    LLVMFuzzerInitialize(&fuzzArgc, &argv);
    int inputs = 0;
    int tooLong = 0;
    for (int i = first; i < argc; ++i) {
        const QFileInfo given(QString::fromLocal8Bit(argv[i]));
        QStringList files;
        if (given.isDir()) {
            // Only regular files, sorted by name, so every run replays them in the same order;
            // subfolders are not entered.
            for (const QFileInfo &entry : QDir(given.filePath()).entryInfoList(QDir::Files, QDir::Name))
                files << entry.filePath();
        } else {
            files << given.filePath();
        }
        for (const QString &path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                // A file that cannot be read ends the run at once with failure.
                return 1;
            }
            const QByteArray bytes = file.readAll();
            // A seed that is too long is still replayed; the count only decides the exit code.
            if (maxLen > 0 && bytes.size() > maxLen) {
                std::fprintf(stderr, "%s has %lld bytes, more than the %lld the fuzzer reads\n", qPrintable(path),
                             static_cast<long long>(bytes.size()), static_cast<long long>(maxLen));
                ++tooLong;
            }
            // The name is printed and flushed before the call, so if the target aborts, the output
            // shows which input it was.
            std::printf("%s\n", qPrintable(QFileInfo(path).fileName()));
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    // An empty folder also fails the run, as zero inputs replayed.
    return inputs > 0 && tooLong == 0 ? 0 : 1;
}
