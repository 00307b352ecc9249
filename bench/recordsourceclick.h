// The record-source work of a folder click, as the main window does it
// (RefreshRecordSource): the folder's record set loaded and its first
// record read.  Shared by the benchmarks that time a click or the reload
// after a folder command.
#pragma once

#include "mainwindow/query.h"
#include "platform/db.h"
#include "platform/recordset.h"

#include <benchmark/benchmark.h>

namespace bench {

inline void loadFolderRecords(db::RecordSet &rs, const QString &code)
{
    db::Database &work = rs.connection();
    db::Transaction t(work, db::Transaction::Deferred);
    const BoundSql source = PrepareRecordSource(work, code, QueryCriteria());
    rs.setSource(source.sql, source.params);
    t.commit();
    if (!rs.eof()) {
        rs.moveLast();
        rs.moveFirst();
    }
    benchmark::DoNotOptimize(rs.current().value(2));
}

}  // namespace bench
