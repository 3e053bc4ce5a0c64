// Protocol and model without a port: number formats, G-code line
// preparation, the reply parser on canned lines (through the link, so the
// model's signals are what is checked), alarm texts and stored settings.
#include <QBuffer>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "TestMain.h"
#include "settings/AppSettings.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblProtocol.h"
#include "modules/portal/ModelAreaScanPortal.h"

// Each slot builds its own model and link. The link is built on a model with no port set, so
// canned lines go straight into parseFeedBackLine, and only the model's signals show what a line
// did.
class TestGrblProtocol : public QObject {
    Q_OBJECT
private slots:
    // The model stores its time limit and positions when it goes: each
    // function starts from an empty settings store.
    void init() { vxtest::clearSettingsStore(); }
    // The expected texts show the rule: at most four decimals, trailing zeros dropped, never an
    // exponent, and anything that rounds to nothing gives "0" with no sign. For example, 0.00012
    // rounds to 0.0001, -5.68e-14 rounds to "0", and 12.7f widened to double is 12.69999980926…,
    // which rounds to 12.7.
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("decimal") << 12.5 << QByteArray("12.5");
        QTest::newRow("whole") << 100.0 << QByteArray("100");
        QTest::newRow("negative") << -0.25 << QByteArray("-0.25");
        QTest::newRow("million, no exponent") << 1e6 << QByteArray("1000000");
        QTest::newRow("tiny is zero, no exponent") << -5.68e-14 << QByteArray("0");
        QTest::newRow("float widened") << double(12.7f) << QByteArray("12.7");
        QTest::newRow("four decimals") << 0.00012 << QByteArray("0.0001");
        QTest::newRow("not a number") << std::nan("") << QByteArray("0");
    }
    // The second check holds for every row, whatever its expected text, so a mistyped expectation
    // still cannot let an exponent through.
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QCOMPARE(grbl::formatNumber(value), text);
        QVERIFY(!grbl::formatNumber(value).contains('e'));
    }

    // A ';' cuts the rest of the line only outside parentheses. A parenthesised comment is
    // removed, and an unclosed '(' runs to the end. All white space goes and letters become upper
    // case. A line left empty, or holding only a '%', gives no value.
    void prepareGCodeLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QByteArray>("prepared");
        QTest::newRow("comment cut, spaces out, upper case") << QByteArray("g1 x10 y5 ; to the corner") << true
                                                              << QByteArray("G1X10Y5");
        QTest::newRow("comment only") << QByteArray(";only a comment") << false << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
        QTest::newRow("blanks before a comment: no line") << QByteArray("   ; note") << false << QByteArray();
        QTest::newRow("white space only: no line") << QByteArray(" \t  ") << false << QByteArray();
        QTest::newRow("inner tab left out") << QByteArray("g0\tx1") << true << QByteArray("G0X1");
        QTest::newRow("carriage return trimmed") << QByteArray("G90\r") << true << QByteArray("G90");
        QTest::newRow("parenthesised comment left out") << QByteArray("G1 (go) X2") << true << QByteArray("G1X2");
        // The ';' inside the parentheses belongs to the comment, so "Y7" after it is still sent.
        QTest::newRow("semicolon inside parentheses is comment text")
            << QByteArray("G1 X5 (fast; note) Y7") << true << QByteArray("G1X5Y7");
        // "(a)" is removed first, then the ';' after it drops "b (c) Y4", leaving "G1X3" once the
        // blanks are gone.
        QTest::newRow("semicolon after parentheses cuts")
            << QByteArray("G1 (a) X3 ; b (c) Y4") << true << QByteArray("G1X3");
        QTest::newRow("only a parenthesised comment with a semicolon: no line")
            << QByteArray("(setup; step 2)") << false << QByteArray();
        QTest::newRow("comment left open runs to the end") << QByteArray("G1 X1 (to the (edge") << true
                                                           << QByteArray("G1X1");
        // The marker stands alone once the comment, the blanks and the trailing CR are gone, so
        // nothing is sent.
        QTest::newRow("tape marker: no line") << QByteArray(" % ; start of tape\r") << false << QByteArray();
        QTest::newRow("tape marker with a word is sent") << QByteArray("%g1") << true << QByteArray("%G1");
        // The '!', the umlaut and the '?' sit only inside comments, so they vanish with them
        // rather than being treated as command bytes.
        QTest::newRow("command bytes inside comments left out")
            << QByteArray("G1 X20 Y0 (careful!) ; Ä – ?") << true << QByteArray("G1X20Y0");
    }
    // An empty optional means there is nothing to send. The prepared text is only looked at when a
    // value exists.
    void prepareGCodeLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, sent);
        QFETCH(QByteArray, prepared);
        const auto result = grbl::prepareGCodeLine(line);
        QCOMPARE(result.has_value(), sent);
        if (sent)
            QCOMPARE(*result, prepared);
    }

    // Outside comments, the bytes Grbl acts on at once (?, !, ~, 0x18, 0x80
    // to 0xFF) and control characters other than tab are found, and named
    // as the user reads them: the character, U+XXXX for one that does not
    // print, 0xXX for a byte that starts no UTF-8 character.
    void commandBytes_data()
    {
        // The offset is a byte index into the raw line, not a character count.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("at"); // -1: none
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain line") << QByteArray("G1 X10\tY5 F3000") << -1 << QString();
        QTest::newRow("in a comment") << QByteArray("G1 X20 Y0 (careful!) (Ä Außenkontur)") << -1 << QString();
        QTest::newRow("after a semicolon") << QByteArray("G1 X1 ; Kontur – Teil 1 ~") << -1 << QString();
        // In "G1 X1 ?" the '?' is byte 6: G, 1, space, X, 1, space come first.
        QTest::newRow("status query") << QByteArray("G1 X1 ?") << 6 << "?";
        QTest::newRow("feed hold") << QByteArray("G1 X20 Y0 !") << 10 << "!";
        QTest::newRow("resume after a comment") << QByteArray("(a) ~") << 4 << "~";
        // A soft reset byte does not print, so it is named by its code point.
        QTest::newRow("soft reset") << QByteArray("G1\x18X1") << 2 << "U+0018";
        QTest::newRow("bell") << QByteArray("G1 X\x07") << 4 << "U+0007";
        QTest::newRow("delete") << QByteArray("G1 X\x7f") << 4 << "U+007F";
        // The umlaut is caught although it is no command byte: it prints, so it is shown as
        // itself. The offset is that of its first UTF-8 byte, 4.
        QTest::newRow("umlaut") << QByteArray("G1 XÄ1") << 4 << "Ä";
        // The dash takes several bytes, but the offset is still its first byte, 6.
        QTest::newRow("en dash") << QByteArray("G1 X1 – Y2") << 6 << "–";
        QTest::newRow("four-byte character") << QByteArray("G1 \xF0\x9F\x94\xA7") << 3 << "\U0001F527";
        QTest::newRow("zero-width space") << QByteArray("G1\xE2\x80\x8BX1") << 2 << "U+200B";
        // Blanks other than the space look allowed: named by their number.
        QTest::newRow("no-break space") << QByteArray("G1\xC2\xA0X1") << 2 << "U+00A0";
        QTest::newRow("ideographic space") << QByteArray("G1 X1\xE3\x80\x80") << 5 << "U+3000";
        // A lone lead byte at the end of the line starts no complete UTF-8 character, so it is
        // named by its byte value.
        QTest::newRow("Latin-1 umlaut") << QByteArray("G1 X1 \xC4") << 6 << "0xC4";
        QTest::newRow("stray continuation byte") << QByteArray("G1 \x93") << 3 << "0x93";
        // An overlong form and an encoded surrogate are not accepted as UTF-8, so each is named by
        // its first byte.
        QTest::newRow("overlong form") << QByteArray("G1 \xE0\x80\xBF") << 3 << "0xE0";
        QTest::newRow("surrogate") << QByteArray("G1 \xED\xA0\x80") << 3 << "0xED";
    }
    // The character is only described where a byte was found; -1 means the line has nothing to
    // report.
    void commandBytes()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, at);
        QFETCH(QString, shown);
        QCOMPARE(grbl::commandByteAt(line), at);
        if (at >= 0)
            QCOMPARE(grbl::describeCharacterAt(line, at), shown);
    }

    // The whole file is checked before a run, chunk by chunk: the first
    // command byte outside comments with its line (CR, LF and CR LF each
    // end one), or that nothing would be sent; a byte-order mark at the
    // start is skipped.
    void checkGCodeFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("shown");
        using Verdict = grbl::FileCheck::Verdict;
        QByteArray twelfth;
        for (int i = 1; i <= 11; ++i)
            twelfth += "G1 X" + QByteArray::number(i) + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\r\n" : "\n");
        twelfth += "G1 X12 Ä\n";
        // Each line hides a dash in a comment. The whole is 72,790 bytes, more than the largest
        // chunk of 65536, so every chunk size splits it. The last line, 3001, has no ending and
        // carries a '!' outside any comment.
        QByteArray last;
        for (int i = 1; i <= 3000; ++i)
            last += "G1 X" + QByteArray::number(i) + " (Teil – " + QByteArray::number(i) + ")\n";
        last += "M2 !";
        QTest::newRow("comments hold anything") << QByteArray("(Ä Außenkontur)\nG1 X20 Y0 (careful!)\nM2\n")
                                                << int(Verdict::Runs) << 0 << QString();
        QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBFG1 X1\nM2\n") << int(Verdict::Runs) << 0
                                                 << QString();
        QTest::newRow("byte-order mark only at the start")
            << QByteArray("G1 X1\n\xEF\xBB\xBFM2\n") << int(Verdict::CommandByte) << 2 << "U+FEFF";
        QTest::newRow("line 12, mixed endings") << twelfth << int(Verdict::CommandByte) << 12 << "Ä";
        QTest::newRow("last line of a long file") << last << int(Verdict::CommandByte) << 3001 << "!";
        QTest::newRow("comments, blanks and white space")
            << QByteArray("(Kontur)\n\n   ; note\r\n\t\n(a; b)\r") << int(Verdict::NothingToSend) << 0 << QString();
        QTest::newRow("byte-order mark and nothing else") << QByteArray("\xEF\xBB\xBF") << int(Verdict::NothingToSend)
                                                          << 0 << QString();
        QTest::newRow("empty") << QByteArray() << int(Verdict::NothingToSend) << 0 << QString();
        // Grbl keeps 79 characters of a line: comments, blanks and '/' do not count.
        const QByteArray kept79 = "G1X1." + QByteArray(74, '0');
        QTest::newRow("79 characters kept") << "(a)\n" + kept79 + " ; b\n" << int(Verdict::Runs) << 0 << QString();
        // The 79 kept characters are split around " / (b c) ". Counting the '/' would make 80 and
        // a LineTooLong verdict, so Runs shows that it is left out.
        QTest::newRow("80 with comments, blanks and '/' left out")
            << "G1 X1\n(a) " + kept79.left(40) + " / (b c) " + kept79.mid(40) + " ; d\n"
            << int(Verdict::Runs) << 0 << QString();
        QTest::newRow("80 characters in line 2") << "G1 X1\r\n" + kept79 + "0\r\nM2\r\n" << int(Verdict::LineTooLong)
                                                 << 2 << QString();
        QTest::newRow("one line without a line ending") << QByteArray("G1 X1 ").repeated(5000)
                                                        << int(Verdict::LineTooLong) << 1 << QString();
        QTest::newRow("tape markers only") << QByteArray("%\n % ; tape\n%") << int(Verdict::NothingToSend) << 0
                                           << QString();
        QTest::newRow("tape markers around a line") << QByteArray("%\nG1 X1\n%\n") << int(Verdict::Runs) << 0
                                                    << QString();
    }
    // Every chunk size reads the same content through a fresh buffer. Sizes 1, 2, 3 and 7 cut the
    // mark, CR LF pairs and multi-byte characters at every position, so verdict, line and
    // character must not depend on where a read ends.
    void checkGCodeFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, verdict);
        QFETCH(int, line);
        QFETCH(QString, shown);
        for (int chunk : {1, 2, 3, 7, 65536}) {
            QBuffer buffer(&content);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            const grbl::FileCheck check = grbl::checkGCodeFile(&buffer, chunk);
            QCOMPARE(int(check.verdict), verdict);
            QCOMPARE(check.line, line);
            QCOMPARE(check.character, shown);
        }
    }

    // CR, LF and CR LF each end a line, also where a read chunk ends
    // between the CR and the LF; the last line needs no ending.
    void lineReader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("lines");
        const QList<QByteArray> abc{"G1X1", "G1X2", "G1X3"};
        QTest::newRow("LF") << QByteArray("G1X1\nG1X2\nG1X3\n") << abc;
        QTest::newRow("CR") << QByteArray("G1X1\rG1X2\rG1X3\r") << abc;
        QTest::newRow("CR LF") << QByteArray("G1X1\r\nG1X2\r\nG1X3\r\n") << abc;
        QTest::newRow("mixed, no ending at the end") << QByteArray("G1X1\rG1X2\r\nG1X3") << abc;
        // CR gives "", CR LF gives one more "", LF a third, and "G1X1" ends on its CR: four lines.
        QTest::newRow("empty lines kept") << QByteArray("\r\r\n\nG1X1\r")
                                          << QList<QByteArray>{"", "", "", "G1X1"};
        // Unlike CR LF, an LF followed by a CR is two endings, so an empty line sits between the
        // two commands.
        QTest::newRow("LF CR is two endings") << QByteArray("G1X1\n\rG1X2") << QList<QByteArray>{"G1X1", "", "G1X2"};
        // An empty file yields no line at all, not one empty line.
        QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
        QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBFG1X1\nG1X2") << QList<QByteArray>{"G1X1", "G1X2"};
    }
    // next returns false at the end, and failed tells a read error apart from that end. With chunk
    // 5, "G1X1\r" fills the first read and its LF starts the second, which must not add an empty
    // line.
    void lineReader()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, lines);
        for (int chunk : {1, 2, 3, 5, 65536}) {
            QBuffer buffer(&content);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            grbl::LineReader reader(&buffer, chunk);
            QList<QByteArray> read;
            QByteArray line;
            while (reader.next(&line))
                read << line;
            QVERIFY(!reader.failed());
            QCOMPARE(read, lines);
        }
    }

    // Known numbers get their text after "Alarm Message : ". An unknown number, or no number,
    // shows the raw line after that prefix instead.
    void alarmTexts_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("alarm 10") << QByteArray("ALARM:10")
                                  << "Alarm Message : Homing fail. On dual axis machines, could not find the second "
                                     "limit switch for self-squaring.";
        // The CR LF is stripped before the number is looked up, so alarm 1 still finds its text.
        QTest::newRow("alarm 1") << QByteArray("ALARM:1\r\n")
                                 << "Alarm Message : Hard limit triggered. Machine position is likely lost due to "
                                    "sudden and immediate halt. Re-homing is highly recommended.";
        QTest::newRow("alarm 9") << QByteArray("ALARM:9")
                                 << "Alarm Message : Homing fail. Could not find limit switch within search distance.";
        QTest::newRow("unknown number") << QByteArray("ALARM:11") << "Alarm Message : ALARM:11";
        QTest::newRow("no number") << QByteArray("ALARM: Hard/soft limit") << "Alarm Message : ALARM: Hard/soft limit";
        // The angle brackets reach the message unchanged.
        QTest::newRow("markup stays text") << QByteArray("ALARM:<b>x</b>") << "Alarm Message : ALARM:<b>x</b>";
    }
    // An alarm line counts as parsed and emits exactly one message and one status index, 2 in
    // every row.
    void alarmTexts()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        ModelAreaScanPortal model;
        GrblLink link(&model);
        QSignalSpy messages(&model, &ModelAreaScanPortal::on_setFeedBackMessage);
        QSignalSpy status(&model, &ModelAreaScanPortal::on_setStatusIndex);
        QVERIFY(link.parseFeedBackLine(line));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), text);
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toInt(), 2);
    }

    // The machine position is cut toward zero: 12.9 gives 12 and -3.7 gives -3. The work position
    // is MPos minus WCO in float: 12.9 - 1.5 = 11.4 and -3.7 - 0.5 = -4.2. Idle is index 1,
    // emitted because the model held 0.
    void statusReports_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("modelStatus"); // the model's StatusIndex before the line
        QTest::addColumn<QVariant>("machine");
        QTest::addColumn<QVariant>("work");
        QTest::addColumn<int>("status");       // -1: no status emitted
        QTest::addColumn<int>("feed");         // -1: no feed emitted
        QTest::newRow("idle with offset")
            << QByteArray("<Idle|MPos:12.9,-3.7,0.000|FS:0,0|WCO:1.5,0.5,0.000>") << 0
            << QVariant(QPointF(12, -3)) << QVariant(QPointF(double(11.4f), double(-4.2f))) << 1 << 0;
        // The model already holds 1, so an Idle report emits no status, though positions and feed
        // still come.
        QTest::newRow("same state: no status") << QByteArray("<Idle|MPos:1,2,0|FS:0,0>") << 1
                                               << QVariant(QPointF(1, 2)) << QVariant(QPointF(1, 2)) << -1 << 0;
        // A state missing from the list emits index 0, even though the model held 1.
        QTest::newRow("door is not a listed state") << QByteArray("<Door:1|MPos:0,0,0|FS:0,0>") << 1
                                                    << QVariant(QPointF(0, 0)) << QVariant(QPointF(0, 0)) << 0 << 0;
        // Hold:1 is index 6, not a prefix match on "Hold". The machine position -0.5 is cut to 0,
        // while with no offset seen the work position stays 5.5, -0.5. The feed comes from the
        // first FS value.
        QTest::newRow("hold:1 found whole") << QByteArray("<Hold:1|MPos:5.5,-0.5,0|FS:250,0>") << 3
                                            << QVariant(QPointF(5, 0)) << QVariant(QPointF(5.5, -0.5)) << 6 << 250;
        // Without MPos no position is emitted, but state and feed still are.
        QTest::newRow("no position field") << QByteArray("<Run|FS:900,0>") << 1 << QVariant() << QVariant() << 3
                                           << 900;
        // A position that cannot be read rejects the whole line: not even status or feed is
        // emitted.
        QTest::newRow("malformed position: nothing") << QByteArray("<Idle|MPos:abc,1,2|FS:0,0>") << 0 << QVariant()
                                                     << QVariant() << -1 << -1;
        QTest::newRow("not a finite position: nothing") << QByteArray("<Idle|MPos:nan,inf,0|FS:0,0>") << 0
                                                        << QVariant() << QVariant() << -1 << -1;
        // 1e39 lies beyond the largest float, about 3.4e38, so the line is rejected as above.
        QTest::newRow("position beyond a float: nothing") << QByteArray("<Idle|MPos:1e39,2,0|FS:0,0>") << 0
                                                          << QVariant() << QVariant() << -1 << -1;
        // The machine position is emitted, then the line stops: no work position, status or feed.
        QTest::newRow("offset beyond a float: machine only")
            << QByteArray("<Idle|MPos:1,2,0|FS:0,0|WCO:-1e300,0,0>") << 0 << QVariant(QPointF(1, 2)) << QVariant()
            << -1 << -1;
        // Both fields fit a float, but 3e38 - (-3e38) = 6e38 does not, so only the machine
        // position is emitted.
        QTest::newRow("work position beyond a float: machine only")
            << QByteArray("<Idle|MPos:3e38,2,0|FS:0,0|WCO:-3e38,0,0>") << 0 << QVariant(QPointF(3e38, 2))
            << QVariant() << -1 << -1;
        QTest::newRow("not a report") << QByteArray("[MSG:Caution: Unlocked]") << 0 << QVariant() << QVariant() << -1
                                      << -1;
        QTest::newRow("error line") << QByteArray("error:20") << 0 << QVariant() << QVariant() << -1 << -1;
    }
    // The status index is set before the line because a status is only emitted when it changes.
    void statusReports()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, modelStatus);
        QFETCH(QVariant, machine);
        QFETCH(QVariant, work);
        QFETCH(int, status);
        QFETCH(int, feed);
        ModelAreaScanPortal model;
        model.setStatusIndex(modelStatus);
        GrblLink link(&model);
        QSignalSpy machineSpy(&model, &ModelAreaScanPortal::on_setMachinePosXY);
        QSignalSpy workSpy(&model, &ModelAreaScanPortal::on_setWorkPosXY);
        QSignalSpy statusSpy(&model, &ModelAreaScanPortal::on_setStatusIndex);
        QSignalSpy feedSpy(&model, &ModelAreaScanPortal::on_setFeedRate);
        link.parseFeedBackLine(line);
        QCOMPARE(machineSpy.count(), machine.isValid() ? 1 : 0);
        if (machine.isValid())
            QCOMPARE(machineSpy.at(0).at(0).toPointF(), machine.toPointF());
        QCOMPARE(workSpy.count(), work.isValid() ? 1 : 0);
        if (work.isValid()) {
            const QPointF got = workSpy.at(0).at(0).toPointF();
            // The work position is compared with a tolerance because it is computed in float. The
            // message prints 17 digits so a rounding difference can be seen.
            QVERIFY2(qAbs(got.x() - work.toPointF().x()) < 1e-9 && qAbs(got.y() - work.toPointF().y()) < 1e-9,
                     qPrintable(QString("%1, %2").arg(got.x(), 0, 'g', 17).arg(got.y(), 0, 'g', 17)));
        }
        QCOMPARE(statusSpy.count(), status < 0 ? 0 : 1);
        if (status >= 0)
            QCOMPARE(statusSpy.at(0).at(0).toInt(), status);
        QCOMPARE(feedSpy.count(), feed < 0 ? 0 : 1);
        if (feed >= 0)
            QCOMPARE(feedSpy.at(0).at(0).toInt(), feed);
    }

    // A WCO field is kept and applied to later reports without one. The second report gives 10 - 2
    // = 8 and 4 - 1 = 3; the third reuses that offset for 20 - 2 = 18 and 8 - 1 = 7.
    void offsetIsKeptBetweenReports()
    {
        ModelAreaScanPortal model;
        GrblLink link(&model);
        QSignalSpy workSpy(&model, &ModelAreaScanPortal::on_setWorkPosXY);
        link.parseFeedBackLine("<Idle|MPos:10.25,4,0|FS:0,0>");
        link.parseFeedBackLine("<Idle|MPos:10,4,0|FS:0,0|WCO:2,1,0>");
        link.parseFeedBackLine("<Idle|MPos:20,8,0|FS:0,0>");
        QCOMPARE(workSpy.count(), 3);
        QCOMPARE(workSpy.at(0).at(0).toPointF(), QPointF(10.25, 4)); // no offset seen yet: untruncated
        QCOMPARE(workSpy.at(1).at(0).toPointF(), QPointF(8, 3));
        QCOMPARE(workSpy.at(2).at(0).toPointF(), QPointF(18, 7));
    }

    // The message is recognised with its CR LF still attached, and the signal carries true.
    void programEnd()
    {
        ModelAreaScanPortal model;
        GrblLink link(&model);
        QSignalSpy ended(&model, &ModelAreaScanPortal::on_setIsProcessEnded);
        link.parseFeedBackLine("[MSG:Pgm End]\r\n");
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), true);
    }

    // Lines longer than Grbl sends are refused whole, logged, and never
    // searched: a report of 30,000 digits once overflowed the stack.
    void overlongRepliesRefused_data()
    {
        // The limit is 256 bytes. The 24-byte report padded with 232 spaces is parsed, and with
        // 233 it is refused.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("read");
        const QByteArray report = "<Idle|MPos:1,2,0|FS:0,0>";
        QTest::newRow("30,000 digits") << QByteArray("<Idle|MPos:") + QByteArray(30000, '7') + ",0,0|FS:0,0>" << false;
        QTest::newRow("one byte over") << report + QByteArray(257 - report.size(), ' ') << false;
        QTest::newRow("at the limit") << report + QByteArray(256 - report.size(), ' ') << true;
    }
    void overlongRepliesRefused()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, read);
        ModelAreaScanPortal model;
        GrblLink link(&model);
        QSignalSpy machine(&model, &ModelAreaScanPortal::on_setMachinePosXY);
        QSignalSpy status(&model, &ModelAreaScanPortal::on_setStatusIndex);
        QStringList warnings;
        // The handler is a lambda with no capture, turned into a plain function pointer, so it can
        // reach the list only through a static.
        static QStringList *sink = nullptr;
        sink = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &,
                                                                    const QString &text) {
            if (type == QtWarningMsg && sink)
                *sink << text;
        });
        const bool parsed = link.parseFeedBackLine(line);
        // The previous handler is restored right after the call, so only warnings from
        // parseFeedBackLine are gathered. The pointer is then cleared so no later warning writes
        // to the list once it is gone.
        qInstallMessageHandler(previous);
        sink = nullptr;
        QCOMPARE(parsed, read);
        QCOMPARE(machine.count(), read ? 1 : 0);
        QCOMPARE(status.count(), read ? 1 : 0);
        // A refused line gives exactly one warning, and that warning names the line's size in
        // bytes.
        QCOMPARE(warnings.size(), read ? 0 : 1);
        if (!read)
            QVERIFY2(warnings.first().contains("refused a reply of " + QString::number(line.size()) + " bytes"),
                     qPrintable(warnings.first()));
    }

    // setRest swaps the wait for a recorder. A Hold:0 report with no Stop running must neither
    // rest nor start stopping.
    void hold0WithoutStopChangesNothing()
    {
        ModelAreaScanPortal model;
        GrblLink link(&model);
        QList<int> rests;
        link.setRest([&rests](int ms) { rests << ms; });
        link.parseFeedBackLine("<Hold:0|MPos:0,0,0|FS:0,0>");
        QCOMPARE(rests, QList<int>());
        QCOMPARE(model.getIsStopping(), false);
    }

    // Only the welcome line and the version reply identify Grbl. An echo that merely mentions "$I"
    // does not.
    void identificationLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("grbl");
        QTest::newRow("welcome") << QByteArray("Grbl 1.1h ['$' for help]\r\n") << true;
        QTest::newRow("version reply") << QByteArray("[VER:1.1h.20190825:]\r\n") << true;
        QTest::newRow("printer") << QByteArray("start\n") << false;
        QTest::newRow("echo") << QByteArray("echo:Unknown command: \"$I\"") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void identificationLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, grbl);
        QCOMPARE(grbl::isGrblIdentification(line), grbl);
    }

    // The group is removed first so the first model reads defaults. Each block closes its
    // QSettings or model before the next one reads, and the last model sees what the second one
    // stored.
    void settingsDefaultsAndRoundTrip()
    {
        {
            QSettings settings(vx::kOrganisation, "ModelAreaScanPortal");
            settings.remove("AreaScanPortalSettings");
        }
        {
            ModelAreaScanPortal model;
            QCOMPARE(model.getManualMovementFeedRate(), 3000);
            QCOMPARE(model.getSelectedSerialPortIndex(), 0);
            QCOMPARE(model.getLastGcodeFileLoadPath(), QString());
            QCOMPARE(model.getAbsolutePositionX(), 0.0f);
            QCOMPARE(model.getRelativeDistance(), 0.0f);
            QCOMPARE(model.getExchangeTimeoutMs(), 5000);
            QCOMPARE(model.getStatusNameList().size(), 11);
            QCOMPARE(model.getStatusNameList().indexOf("Hold:0"), 5);
            QCOMPARE(model.getBaudRate(), 115200u);
            model.setManualMovementFeedRate(1200);
            model.setAbsolutePositionX(12.5f);
            model.setResetZeroPositionY(-7.25f);
            model.setSelectedSerialPortIndex(5);
            model.setSelectedSerialPortName("/dev/ttyACM0");
            model.setLastGcodeFileLoadPath("/tmp/gcode");
            model.setExchangeTimeoutMs(2500);
        }
        ModelAreaScanPortal model;
        QCOMPARE(model.getManualMovementFeedRate(), 1200);
        QCOMPARE(model.getAbsolutePositionX(), 12.5f);
        QCOMPARE(model.getResetZeroPositionY(), -7.25f);
        // Index 5 is kept as stored, whatever ports are present.
        QCOMPARE(model.getSelectedSerialPortIndex(), 5); // beyond the ports present: loaded unchanged
        QCOMPARE(model.getSelectedSerialPortName(), QString("/dev/ttyACM0"));
        QCOMPARE(model.getLastGcodeFileLoadPath(), QString("/tmp/gcode"));
        QCOMPARE(model.getExchangeTimeoutMs(), 2500);
    }

    // A stored value that is not a number leaves the default of 5000 in place.
    void badStoredTimeoutKeepsDefault()
    {
        {
            QSettings settings(vx::kOrganisation, "ModelAreaScanPortal");
            settings.setValue("AreaScanPortalSettings/setExchangeTimeoutMs", "soon");
        }
        ModelAreaScanPortal model;
        QCOMPARE(model.getExchangeTimeoutMs(), 5000);
        model.setExchangeTimeoutMs(5000);
    }
};

VX_REGISTER_TEST(TestGrblProtocol)
#include "tst_grblprotocol.moc"
