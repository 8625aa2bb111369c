/*
 * Resolves a column named by the user against a list of names and, when that fails, builds a
 * message that helps correct it. columnIndex tries names through columnsNamed and sameColumnName
 * before it reads the text as an index. noColumnMessage adds the closest name that
 * nearestColumnName finds by edit distance, followed by the full list.
 */
#include "app/column_lookup.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <QString>

namespace tarvel::app {

namespace {
// Column names are UTF-8 (OGR recodes them so).
QString folded(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toCaseFolded();
}

// Letters added, dropped, changed or two neighbours swapped to turn a into b
// (the optimal string alignment distance).
qsizetype editDistance(const QString& a, const QString& b) {
    const auto n = static_cast<std::size_t>(a.size()), m = static_cast<std::size_t>(b.size());
    std::vector<std::vector<qsizetype>> d(n + 1, std::vector<qsizetype>(m + 1));
    // d[i][j] is the cost of turning the first i letters of a into the first j of b; against an
    // empty text that is simply the length.
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<qsizetype>(i);
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<qsizetype>(j);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const qsizetype change =
                a[static_cast<qsizetype>(i - 1)] == b[static_cast<qsizetype>(j - 1)] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two swapped neighbours count as one step instead of two changes, so "yeild" is 1
            // away from "yield".
            if (i > 1 && j > 1 && a[static_cast<qsizetype>(i - 1)] == b[static_cast<qsizetype>(j - 2)] &&
                a[static_cast<qsizetype>(i - 2)] == b[static_cast<qsizetype>(j - 1)])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}
}  // namespace

bool sameColumnName(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}

std::vector<int> columnsNamed(const std::vector<std::string>& names, const std::string& col) {
    std::vector<int> found;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (sameColumnName(names[i], col)) found.push_back(static_cast<int>(i));
    return found;
}

int columnIndex(const std::vector<std::string>& names, const std::string& col) {
    const std::vector<int> named = columnsNamed(names, col);
    if (!named.empty()) return named.front();
    // Requiring digits alone turns away signs and blanks; a number too large for size_t fails in
    // from_chars and also gives -1.
    if (col.empty() || !std::all_of(col.begin(), col.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return -1;
    std::size_t v = 0;
    const auto [end, ec] = std::from_chars(col.data(), col.data() + col.size(), v);
    return ec == std::errc() && end == col.data() + col.size() && v < names.size() ? static_cast<int>(v) : -1;
}

std::optional<std::string> nearestColumnName(const std::vector<std::string>& names, const std::string& col) {
    const QString wanted = folded(col);
    std::optional<std::string> best;
    // Starts as the largest distance allowed: 2 for "yield" (5 letters), 1 for 3 or 4 letters, and
    // 0 for one or two, where a single change would be half the name or more.
    qsizetype bestDistance = std::min<qsizetype>(2, (wanted.size() - 1) / 2);
    for (const std::string& name : names) {
        const qsizetype d = editDistance(wanted, folded(name));
        // The first name within the limit is taken and later ones must be strictly nearer, so a
        // tie keeps the earlier column.
        if (d <= bestDistance && (!best || d < bestDistance)) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

std::string columnNameList(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string all;
    for (std::size_t i = 0; i < names.size(); ++i) all += (i ? ", " : "") + names[i];
    return all;
}

std::string noColumnMessage(const std::vector<std::string>& names, const std::string& col,
                            const std::string& file) {
    std::string m = "no column " + col + " in " + file;
    if (const auto near = nearestColumnName(names, col)) m += "; did you mean " + *near + "?";
    return m + (m.back() == '?' ? " " : "; ") + "Columns: " + columnNameList(names);
}

}  // namespace tarvel::app
