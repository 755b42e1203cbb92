#pragma once

#include <QString>

// Drops the joins a statement never refers to, so a statement composed from
// fixed lines does not pay for the tables a configuration leaves unused.
//
// 1. "inner join", "left join", "right join" and "where" (found in any case,
//    from the third character on) that do not start a line get a line break
//    inserted before the character in front of them; "where" only when that
//    character is a blank.
// 2. Each "(inner|left|right) join" up to the end of its line is a piece.
//    Its name is the alias ("join T AS A ON", "join T A ON") or else the
//    table; a piece whose name followed by "." occurs nowhere else in the
//    statement (in any case) is removed. Passes repeat until one removes
//    nothing, so a join that only another unused join referred to goes too.
// 3. Double line breaks (CR LF CR LF) become single ones.
// Inner joins go as well as outer ones: an unused inner join would only have
// filtered rows, which the ERP's statements never rely on.
QString PruneJoins(const QString& statement);
