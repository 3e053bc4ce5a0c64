#pragma once
// A style sheet read rule by rule as CSS reads it: a rule or block that
// Qt's CSS parser cannot read is skipped alone (a ruleset up to the end of
// its block, an at-rule up to its ; or the end of its block) and reading
// goes on. @media blocks are read where they stand, their queries
// evaluated for a screen; nothing outside the file is read (@import).
#include <QStringList>
#include <QVector>
#include <QtGui/private/qcssparser_p.h>

namespace svgload {

struct SheetRule {
    QCss::StyleRule rule;
    bool onScreen = true; // false inside an @media block that does not apply
};

// The rulesets of the sheet in document order; what is skipped goes to
// leftOut, each rule once, as it is written (shortened).
QVector<SheetRule> readSheet(const QString &text, QStringList *leftOut);

// A media query list (the media attribute of a style element, or what
// follows @media): true when one of its queries holds on a screen. A
// query that asks for a feature (a width, a colour scheme ...) does not
// hold, nor does one that cannot be read; an empty list holds.
bool mediaAppliesOnScreen(const QString &queries);

} // namespace svgload
