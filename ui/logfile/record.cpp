/*
 * Builds record lines and works out where they go in a text. PlanRecord alone decides position,
 * line break and caret; InsertRecord applies that plan to a copy of the text, and AddMissingLines
 * passes its lines through InsertRecord as one block.
 */
#include "record.h"

#include <QHash>
#include <QStringList>

namespace miramo::ui {

namespace {
const QChar kBreak = QLatin1Char('\n');

QString TwoDigits(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}
}  // namespace

// Month and day are not padded, hour and minute are: 5 March 2024, 9:07 gives "2024/3/5,09:07,"
// and then the phrase and a comma.
QString RecordLine(const QDateTime& when, const QString& phrase) {
    const QDate date = when.date();
    const QTime time = when.time();
    return QString::number(date.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char('/') +
           QString::number(date.month()) + QLatin1Char('/') + QString::number(date.day()) +
           QLatin1Char(',') + TwoDigits(time.hour()) + QLatin1Char(':') + TwoDigits(time.minute()) +
           QLatin1Char(',') + phrase + QLatin1Char(',');
}

QString RecordQuestion(const QString& phrase, bool addTop) {
    return QStringLiteral("「") + phrase + QStringLiteral("」 を回文ファイルの") +
           (addTop ? QStringLiteral("先頭") : QStringLiteral("末尾")) +
           QStringLiteral("に追加します。");
}

// At the end, "a\nb" with line "x" gives position 3, "\nx" inserted and caret 5; "a\n" gives
// position 2, "x\n" and caret 4. An empty text also gets "x\n".
RecordEdit PlanRecord(const QString& text, const QString& line, bool addTop) {
    RecordEdit edit;
    if (addTop) {
        edit.position = 0;
        edit.inserted = line + kBreak;
        edit.caret = 0;
        return edit;
    }
    edit.position = static_cast<int>(text.size());
    if (text.isEmpty() || text.endsWith(kBreak)) {
        edit.inserted = line + kBreak;
    } else {
        edit.inserted = kBreak + line;
    }
    edit.caret = edit.position + static_cast<int>(edit.inserted.size());
    return edit;
}

// Lines are matched by count, not just by presence: text "a\nb" and recovered "a\na\nc" leave the
// second "a" and "c" missing, so adding at the end gives "a\nb\na\nc".
QString AddMissingLines(const QString& text, const QString& recovered, bool addTop) {
    QHash<QString, int> held;
    for (const QString& line : text.split(kBreak)) {
        ++held[line];
    }
    QStringList missing;
    for (const QString& line : recovered.split(kBreak)) {
        if (line.isEmpty()) {
            continue;
        }
        // A line that text lacks gets a count of zero here and so is missing.
        int& count = held[line];
        if (count > 0) {
            --count;
        } else {
            missing << line;
        }
    }
    if (missing.isEmpty()) {
        return text;
    }
    // The block has no break at its end; PlanRecord adds the one it needs.
    const QString lines = missing.join(kBreak);
    return InsertRecord(text, lines, addTop);
}

QString InsertRecord(const QString& text, const QString& line, bool addTop, int* caret) {
    const RecordEdit edit = PlanRecord(text, line, addTop);
    if (caret) {
        *caret = edit.caret;
    }
    QString result = text;
    result.insert(edit.position, edit.inserted);
    return result;
}

}  // namespace miramo::ui
