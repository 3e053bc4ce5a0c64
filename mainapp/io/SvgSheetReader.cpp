#include "io/SvgSheetReader.h"

#include <algorithm>
#include <vector>

namespace svgload {

namespace {

using QCss::TokenType;

// Nested @media blocks deeper than this are left out (each level is a call).
constexpr int kMostMediaNesting = 16;
// How much of a left-out rule the log shows.
constexpr int kLoggedLength = 160;

class SheetTokens {
public:
    explicit SheetTokens(const QString &text) : m_parser(text)
    {
        // A sheet that ends inside blocks has them closed there, as CSS
        // closes them: the last rule of a sheet cut short still counts.
        std::vector<TokenType> open;
        for (int i = 0; i < size(); ++i)
            stepNesting(token(i), open);
        if (open.empty())
            return;
        QString closed = text;
        for (auto it = open.crbegin(); it != open.crend(); ++it)
            closed += *it == QCss::RBRACE ? QLatin1Char('}') : *it == QCss::RBRACKET ? QLatin1Char(']') : QLatin1Char(')');
        m_parser.init(closed);
    }

    int size() const { return m_parser.symbols.size(); }
    TokenType token(int i) const { return m_parser.symbols.at(i).token; }
    QString lexem(int i) const { return m_parser.symbols.at(i).lexem(); }

    // The first of [from, to) that ends a prelude at its top level: a {,
    // or a ; when `semicolonEnds`; `to` when none does. Brackets,
    // parentheses and functions hold what stands inside them, and a closer
    // that closes nothing open is an ordinary token, as CSS reads them.
    int preludeEnd(int from, int to, bool semicolonEnds) const
    {
        std::vector<TokenType> open;
        for (int i = from; i < to; ++i) {
            const TokenType t = token(i);
            if (open.empty() && (t == QCss::LBRACE || (semicolonEnds && t == QCss::SEMICOLON)))
                return i;
            stepNesting(t, open);
        }
        return to;
    }

    // After the } that closes the { at `brace`; `to` when the sheet ends
    // first (then `closed` is false: CSS closes the block there).
    int blockEnd(int brace, int to, bool *closed = nullptr) const
    {
        std::vector<TokenType> open;
        for (int i = brace; i < to; ++i) {
            stepNesting(token(i), open);
            if (open.empty()) {
                if (closed)
                    *closed = true;
                return i + 1;
            }
        }
        if (closed)
            *closed = false;
        return to;
    }

    // The ruleset written at [from, to), when Qt's parser reads all of it
    // (it reads on over the white space after it).
    bool readRuleset(int from, int to, QCss::StyleRule *rule)
    {
        m_parser.index = from;
        // Qt's parser reads a part once a test has taken its first token.
        if (!m_parser.testRuleset() || !m_parser.parseRuleset(rule) || m_parser.index < to)
            return false;
        for (int i = to; i < m_parser.index; ++i)
            if (token(i) != QCss::S)
                return false;
        return true;
    }

    QString text(int from, int to) const
    {
        if (from >= to)
            return QString();
        const QCss::Symbol &first = m_parser.symbols.at(from);
        const QCss::Symbol &last = m_parser.symbols.at(to - 1);
        QString written = first.text.mid(first.start, last.start + last.len - first.start).simplified();
        if (written.size() > kLoggedLength)
            written = written.left(kLoggedLength) + QStringLiteral("...");
        return written;
    }

private:
    static void stepNesting(TokenType t, std::vector<TokenType> &open)
    {
        switch (t) {
        case QCss::LBRACE: open.push_back(QCss::RBRACE); break;
        case QCss::LBRACKET: open.push_back(QCss::RBRACKET); break;
        case QCss::LPAREN:
        case QCss::FUNCTION: open.push_back(QCss::RPAREN); break;
        case QCss::RBRACE:
        case QCss::RBRACKET:
        case QCss::RPAREN:
            if (!open.empty() && open.back() == t)
                open.pop_back();
            break;
        default: break;
        }
    }

    QCss::Parser m_parser;
};

bool isSpace(TokenType t) { return t == QCss::S; }

bool isWord(const SheetTokens &tokens, int i, const char *word)
{
    return tokens.token(i) == QCss::IDENT && tokens.lexem(i).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// One query of a list, its tokens without white space: [not|only] type
// [and (feature)]..., or a condition in parentheses.
bool queryApplies(const SheetTokens &tokens, const QVector<int> &query)
{
    int k = 0;
    bool negated = false;
    if (!query.isEmpty() && (isWord(tokens, query.at(0), "not") || isWord(tokens, query.at(0), "only"))) {
        negated = isWord(tokens, query.at(0), "not");
        ++k;
    }
    if (k >= query.size() || tokens.token(query.at(k)) != QCss::IDENT)
        return false; // a condition alone, or nothing to read
    const QString type = tokens.lexem(query.at(k)).toLower();
    if (type == QLatin1String("and") || type == QLatin1String("not") || type == QLatin1String("only") ||
        type == QLatin1String("or"))
        return false;
    // Whatever follows the type is a feature this import cannot know (or
    // cannot be read): the query does not hold, negated or not.
    if (k + 1 < query.size())
        return false;
    const bool screen = type == QLatin1String("all") || type == QLatin1String("screen");
    return screen != negated;
}

// The media query list at [from, to).
bool listApplies(const SheetTokens &tokens, int from, int to)
{
    QVector<int> query;
    bool any = false;
    bool empty = true;
    int depth = 0;
    for (int i = from; i <= to; ++i) {
        if (i == to || (depth == 0 && tokens.token(i) == QCss::COMMA)) {
            if (i == to && empty && query.isEmpty())
                return true; // no query at all: every medium
            any = any || queryApplies(tokens, query);
            query.clear();
            empty = false;
            continue;
        }
        const TokenType t = tokens.token(i);
        if (t == QCss::LPAREN || t == QCss::FUNCTION)
            ++depth;
        else if (t == QCss::RPAREN && depth > 0)
            --depth;
        if (!isSpace(t))
            query << i;
    }
    return any;
}

// A selector the engine can match on a document: no pseudo-class but
// :enabled (nothing is hovered or focused, and siblings are not counted),
// no pseudo-element, and a compound after every combinator.
bool engineMatches(const QCss::Selector &selector)
{
    const QVector<QCss::BasicSelector> &parts = selector.basicSelectors;
    if (parts.isEmpty())
        return false;
    for (int k = 0; k < parts.size(); ++k) {
        if ((parts.at(k).relationToNext == QCss::BasicSelector::NoRelation) != (k + 1 == parts.size()))
            return false;
        for (const QCss::Pseudo &p : parts.at(k).pseudos)
            if (p.type != QCss::PseudoClass_Enabled || p.negated || !p.function.isEmpty())
                return false;
    }
    return true;
}

class SheetReader {
public:
    SheetReader(const QString &text, QStringList *leftOut) : m_tokens(text), m_leftOut(leftOut) {}

    QVector<SheetRule> read()
    {
        readRules(0, m_tokens.size(), true, 0);
        return m_rules;
    }

private:
    void leaveOut(int from, int to)
    {
        if (m_leftOut)
            *m_leftOut << m_tokens.text(from, to);
    }

    // The rules at [from, to): a sheet, or the inside of an @media block.
    void readRules(int from, int to, bool onScreen, int depth)
    {
        int i = from;
        while (i < to) {
            const TokenType t = m_tokens.token(i);
            if (t == QCss::S || t == QCss::CDO || t == QCss::CDC || t == QCss::SEMICOLON) {
                ++i;
                continue;
            }
            if (t == QCss::ATKEYWORD_SYM) {
                const int preludeEnd = m_tokens.preludeEnd(i + 1, to, true);
                const bool hasBlock = preludeEnd < to && m_tokens.token(preludeEnd) == QCss::LBRACE;
                bool closed = false;
                const int end = hasBlock ? m_tokens.blockEnd(preludeEnd, to, &closed) : std::min(preludeEnd + 1, to);
                const QString name = m_tokens.lexem(i).mid(1).toLower();
                if (name == QLatin1String("media") && hasBlock && depth < kMostMediaNesting) {
                    const bool applies = listApplies(m_tokens, i + 1, preludeEnd);
                    readRules(preludeEnd + 1, closed ? end - 1 : end, onScreen && applies, depth + 1);
                } else if (name == QLatin1String("media") || name == QLatin1String("import") ||
                           name == QLatin1String("supports")) {
                    // Rules that may style shapes, not read here.
                    leaveOut(i, end);
                }
                i = end;
                continue;
            }
            const int brace = m_tokens.preludeEnd(i, to, false);
            if (brace >= to) {
                leaveOut(i, to);
                return;
            }
            const int end = m_tokens.blockEnd(brace, to);
            QCss::StyleRule rule;
            if (m_tokens.readRuleset(i, end, &rule)) {
                // Of a list, only the selectors that cannot match are left out.
                const int written = rule.selectors.size();
                rule.selectors.erase(std::remove_if(rule.selectors.begin(), rule.selectors.end(),
                                                    [](const QCss::Selector &s) { return !engineMatches(s); }),
                                     rule.selectors.end());
                if (rule.selectors.size() < written)
                    leaveOut(i, end);
                // Every rule takes its place, also one left out.
                m_rules.append({rule, onScreen});
            } else {
                leaveOut(i, end);
            }
            i = end;
        }
    }

    SheetTokens m_tokens;
    QStringList *m_leftOut;
    QVector<SheetRule> m_rules;
};

} // namespace

QVector<SheetRule> readSheet(const QString &text, QStringList *leftOut)
{
    SheetReader reader(text, leftOut);
    return reader.read();
}

bool mediaAppliesOnScreen(const QString &queries)
{
    const SheetTokens tokens(queries);
    return listApplies(tokens, 0, tokens.size());
}

} // namespace svgload
