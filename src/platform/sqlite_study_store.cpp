// The study database in SQLite through Qt SQL.
//
// WAL journal with synchronous=NORMAL: a committed review survives the
// program being killed at any moment; a power cut may lose the last few but
// never leaves a damaged file. Each save() is one transaction. The schema
// version is SQLite's user_version; each migration step runs in the same
// transaction as the version it brings, so an interrupted upgrade leaves
// the old version whole. A file from a newer version is not touched.

#include "platform/study_store.h"

#include "core/app_state.h"
#include "core/safe_file.h"
#include "core/student_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace quoba {

namespace {

// Passed to the driver as QSQLITE_BUSY_TIMEOUT in connect(). A database held by another connection
// is waited on for up to 250 ms before SQLite gives SQLITE_BUSY, which classify() turns into
// Locked.
constexpr int kBusyTimeoutMs = 250;

// Step n brings version n-1 to n, one statement at a time.
const std::vector<std::vector<const char*>> kMigrations = {
    // 1: cards and the review log.
    {
        "CREATE TABLE cards ("
        " id INTEGER PRIMARY KEY,"
        " student TEXT NOT NULL, bank TEXT NOT NULL, question INTEGER NOT NULL,"
        " state INTEGER NOT NULL, step INTEGER NOT NULL,"
        " stability REAL NOT NULL, difficulty REAL NOT NULL,"
        " due INTEGER, last_review INTEGER,"  // ms since 1970 UTC
        " UNIQUE (student, bank, question))",
        "CREATE INDEX cards_due ON cards (student, bank, due, state)",
        "CREATE TABLE reviews ("
        " id INTEGER PRIMARY KEY,"
        " card INTEGER NOT NULL REFERENCES cards (id),"
        " rating INTEGER NOT NULL CHECK (rating BETWEEN 1 AND 4),"
        " time INTEGER NOT NULL,"
        " source TEXT NOT NULL CHECK (source IN ('cards', 'quiz')),"
        " elapsed_ms INTEGER NOT NULL,"
        " state INTEGER NOT NULL)",  // the card's state when rated
        "CREATE INDEX reviews_card ON reviews (card, time)",
        "CREATE TRIGGER reviews_kept_1 BEFORE UPDATE ON reviews"
        " BEGIN SELECT RAISE(ABORT, 'the review log is append-only'); END",
        "CREATE TRIGGER reviews_kept_2 BEFORE DELETE ON reviews"
        " BEGIN SELECT RAISE(ABORT, 'the review log is append-only'); END",
    },
    // 2: one row per graded quiz, its categories, and the pairs whose
    // history report was read in.
    {
        "CREATE TABLE attempts ("
        " id INTEGER PRIMARY KEY,"
        " student TEXT NOT NULL, bank TEXT NOT NULL,"
        " time INTEGER,"  // ms since 1970 UTC; none when a report's date could not be read
        " quiz_kind INTEGER NOT NULL,"
        " asked INTEGER NOT NULL CHECK (asked > 0),"
        " correct INTEGER NOT NULL CHECK (correct BETWEEN 0 AND asked))",
        "CREATE INDEX attempts_student ON attempts (student, bank, id)",
        "CREATE TABLE attempt_categories ("
        " id INTEGER PRIMARY KEY,"
        " attempt INTEGER NOT NULL REFERENCES attempts (id),"
        " category TEXT NOT NULL,"
        " asked INTEGER NOT NULL CHECK (asked > 0),"
        " correct INTEGER NOT NULL CHECK (correct BETWEEN 0 AND asked))",
        "CREATE INDEX attempt_categories_attempt ON attempt_categories (attempt, id)",
        "CREATE TABLE attempt_seeds (student TEXT NOT NULL, bank TEXT NOT NULL, PRIMARY KEY (student, bank))",
    },
};
// connect() runs kMigrations[step] for each step from the file's user_version up to kSchemaVersion
// - 1, so kMigrations needs at least kSchemaVersion entries. For example, a version-1 file runs
// only kMigrations[1].
constexpr int kSchemaVersion = 2;
// At least one step must exist, so a new file (user_version 0) is always given its tables.
static_assert(kSchemaVersion > 0);

// An invalid time becomes a typed null, which is stored as SQL NULL in the nullable due,
// last_review and time columns. A valid one becomes milliseconds since 1970: 1970-01-01T00:00:01Z
// gives 1000.
QVariant ms(const QDateTime& t)
{
    return t.isValid() ? QVariant(t.toMSecsSinceEpoch()) : QVariant(QMetaType(QMetaType::LongLong));
}

// The reverse of ms(): SQL NULL gives an invalid QDateTime, and a number is read back as UTC
// milliseconds, so 1000 returns 1970-01-01T00:00:01Z.
QDateTime moment(const QVariant& v)
{
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

// Each public method opens the database lazily through open() and leaves the outcome in problem_.
// Readers return nullopt on failure and writers return false, so the caller reads problem() for
// the reason.
class SqliteStudyStore final : public StudyStore {
public:
    // The atomic counter gives every store its own Qt connection name, such as "quoba-study-1" and
    // then "quoba-study-2", so two stores never share one named connection. Nothing is opened
    // until open() is called.
    explicit SqliteStudyStore(QString path)
        : path_(std::move(path)),
          connection_(QStringLiteral("quoba-study-%1").arg(++instances_))
    {
    }

    // database(connection_, false) gives a handle without opening it. The handle is closed before
    // the name is removed from Qt's registry.
    ~SqliteStudyStore() override
    {
        if (QSqlDatabase::contains(connection_)) {
            QSqlDatabase::database(connection_, false).close();
            QSqlDatabase::removeDatabase(connection_);
        }
    }

    // Every query and write calls this first. Once open, it only clears problem_, so the previous
    // failure is forgotten.
    StudyProblem open() override
    {
        if (open_)
            return problem_ = StudyProblem::None;
        // A failed connect() leaves open_ false and the connection closed, so the next call tries
        // the whole connection and migration again.
        problem_ = connect();
        open_ = problem_ == StudyProblem::None;
        if (!open_)
            disconnect();
        return problem_;
    }

    StudyProblem problem() const override { return problem_; }

    // All of the pair's cards, ordered by question number. An empty vector means the pair has no
    // cards; nullopt means the read failed.
    std::optional<std::vector<CardRecord>> cards(const QString& student, const QString& bank) override
    {
        return card_query(QStringLiteral("SELECT question, state, step, stability, difficulty, due, last_review"
                                         " FROM cards WHERE student = ? AND bank = ? ORDER BY question"),
                          student, bank, {});
    }

    // Only a failed read gives nullopt.
    std::optional<CardRecord> card(const CardKey& key) override
    {
        auto found = card_query(QStringLiteral("SELECT question, state, step, stability, difficulty, due, last_review"
                                               " FROM cards WHERE student = ? AND bank = ? AND question = ?"),
                                key.student, key.bank, {key.question});
        if (!found)
            return std::nullopt;
        // A question never rated has no row, so it is returned as a CardRecord holding a default
        // card for that key.
        if (found->empty())
            return CardRecord{key, {}};
        return found->front();
    }

    // Rows in state 0 are left out. A NULL due never satisfies due <= ?, so those rows are left
    // out too. Ties on due are ordered by question, so repeated calls give a stable order.
    std::optional<std::vector<CardRecord>> due_cards(const QString& student, const QString& bank,
                                                     const QDateTime& now, int limit) override
    {
        return card_query(QStringLiteral("SELECT question, state, step, stability, difficulty, due, last_review"
                                         " FROM cards WHERE student = ? AND bank = ? AND due <= ? AND state <> 0"
                                         " ORDER BY due, question LIMIT ?"),
                          student, bank, {now.toMSecsSinceEpoch(), limit});
    }

    // Uses the same filter as due_cards() but counts rows and has no limit, so it can be larger
    // than a limited due_cards() list.
    std::optional<int> due_count(const QString& student, const QString& bank, const QDateTime& now) override
    {
        if (open() != StudyProblem::None)
            return std::nullopt;
        QSqlQuery q(db());
        if (!q.prepare(QStringLiteral("SELECT count(*) FROM cards"
                                      " WHERE student = ? AND bank = ? AND due <= ? AND state <> 0")))
            return fail(q);
        q.addBindValue(student);
        q.addBindValue(bank);
        q.addBindValue(now.toMSecsSinceEpoch());
        if (!q.exec() || !q.next())
            return fail(q);
        return q.value(0).toInt();
    }

    // Reviews at or after `since`, found through the cards table because reviews carry no student
    // or bank. Reviews in the same millisecond keep their insertion order through r.id.
    std::optional<std::vector<LoggedReview>> reviews_since(const QString& student, const QString& bank,
                                                           const QDateTime& since) override
    {
        if (open() != StudyProblem::None)
            return std::nullopt;
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT c.question, r.rating, r.state, r.time, r.source, r.elapsed_ms"
                                      " FROM reviews r JOIN cards c ON c.id = r.card"
                                      " WHERE c.student = ? AND c.bank = ? AND r.time >= ? ORDER BY r.time, r.id")))
            return fail(q);
        q.addBindValue(student);
        q.addBindValue(bank);
        q.addBindValue(since.toMSecsSinceEpoch());
        if (!q.exec())
            return fail(q);
        std::vector<LoggedReview> out;
        while (q.next()) {
            LoggedReview r;
            r.question = q.value(0).toInt();
            // A stored rating that rating_from_int does not accept is read as Good instead of
            // failing the whole list.
            r.rating = fsrs::rating_from_int(q.value(1).toInt()).value_or(fsrs::Rating::Good);
            // A state outside 0..3 is clamped, so a stored 7 is read as 3.
            r.before = static_cast<fsrs::State>(std::clamp(q.value(2).toInt(), 0, 3));
            r.time = moment(q.value(3));
            // Any text other than "quiz" is read as Cards. The table's CHECK admits only 'cards'
            // and 'quiz'.
            r.source = q.value(4).toString() == QLatin1String("quiz") ? ReviewSource::Quiz : ReviewSource::Cards;
            r.elapsed_ms = q.value(5).toLongLong();
            out.push_back(r);
        }
        // next() returns false both at the end of the rows and on an error. The error is what
        // tells the two apart.
        if (q.lastError().isValid())
            return fail(q);
        problem_ = StudyProblem::None;
        return out;
    }

    // Every review in the vector is written in one transaction, or none is. An empty vector writes
    // nothing but returns true only if the database opened.
    bool save(const std::vector<ReviewRecord>& reviews) override
    {
        if (open() != StudyProblem::None)
            return false;
        if (reviews.empty())
            return true;
        QSqlDatabase d = db();
        QSqlQuery begin(d);
        // IMMEDIATE takes the write lock before any row is written. A busy database therefore
        // fails here, after the busy timeout, and not partway through the loop.
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            fail(begin);
            return false;
        }
        QSqlQuery card(d);
        QSqlQuery log(d);
        // Both statements are prepared once and bound again for each review. If either fails,
        // nothing has been written yet.
        const bool prepared =
            card.prepare(QStringLiteral(
                "INSERT INTO cards (student, bank, question, state, step, stability, difficulty, due, last_review)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                " ON CONFLICT (student, bank, question) DO UPDATE SET state = excluded.state, step = excluded.step,"
                " stability = excluded.stability, difficulty = excluded.difficulty, due = excluded.due,"
                " last_review = excluded.last_review"
                " RETURNING id"))
            && log.prepare(QStringLiteral("INSERT INTO reviews (card, rating, time, source, elapsed_ms, state)"
                                          " VALUES (?, ?, ?, ?, ?, ?)"));
        // The error comes from whichever statement failed to prepare.
        if (!prepared)
            return rollback(card.lastError().isValid() ? card : log);
        for (const ReviewRecord& r : reviews) {
            card.addBindValue(r.key.student);
            card.addBindValue(r.key.bank);
            card.addBindValue(r.key.question);
            card.addBindValue(static_cast<int>(r.after.state));
            card.addBindValue(r.after.step);
            card.addBindValue(r.after.stability);
            card.addBindValue(r.after.difficulty);
            card.addBindValue(ms(r.after.due));
            card.addBindValue(ms(r.after.last_review));
            // The upsert updates an existing card or inserts a new one, and RETURNING gives that
            // row's id in both cases. next() is needed to reach the id. The reviews row's foreign
            // key needs this id.
            if (!card.exec() || !card.next())
                return rollback(card);
            const qint64 id = card.value(0).toLongLong();
            // Resets the statement after its one returned row, so it is not left active while the
            // log insert runs and can be run again for the next review.
            card.finish();
            log.addBindValue(id);
            // The reviews table accepts only ratings 1 to 4. Any other value fails the insert, and
            // the whole batch is rolled back.
            log.addBindValue(static_cast<int>(r.rating));
            log.addBindValue(r.time.toMSecsSinceEpoch());
            log.addBindValue(review_source_name(r.source));
            log.addBindValue(r.elapsed_ms);
            log.addBindValue(static_cast<int>(r.before));
            if (!log.exec())
                return rollback(log);
        }
        card.finish();
        QSqlQuery commit(d);
        // A failed COMMIT is rolled back as well, so nothing from this call stays in the database.
        if (!commit.exec(QStringLiteral("COMMIT")))
            return rollback(commit);
        problem_ = StudyProblem::None;
        return true;
    }

    // Two passes. The first builds the attempts in id order and maps each row id to its index in
    // `out`. The second appends each category to its attempt in c.id order.
    std::optional<std::vector<Attempt>> attempts(const QString& student, const QString& bank) override
    {
        if (open() != StudyProblem::None)
            return std::nullopt;
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT id, time, quiz_kind, asked, correct FROM attempts"
                                      " WHERE student = ? AND bank = ? ORDER BY id")))
            return fail(q);
        q.addBindValue(student);
        q.addBindValue(bank);
        if (!q.exec())
            return fail(q);
        std::vector<Attempt> out;
        std::map<qint64, size_t> index;
        while (q.next()) {
            Attempt a;
            a.student = student;
            a.bank = bank;
            a.time = moment(q.value(1));
            a.quiz_kind = q.value(2).toInt();
            a.asked = q.value(3).toInt();
            a.right = q.value(4).toInt();
            index[q.value(0).toLongLong()] = out.size();
            out.push_back(std::move(a));
        }
        if (q.lastError().isValid())
            return fail(q);
        QSqlQuery c(db());
        c.setForwardOnly(true);
        if (!c.prepare(QStringLiteral("SELECT c.attempt, c.category, c.asked, c.correct"
                                      " FROM attempt_categories c JOIN attempts a ON a.id = c.attempt"
                                      " WHERE a.student = ? AND a.bank = ? ORDER BY c.attempt, c.id")))
            return fail(c);
        c.addBindValue(student);
        c.addBindValue(bank);
        if (!c.exec())
            return fail(c);
        while (c.next()) {
            const auto it = index.find(c.value(0).toLongLong());
            // Both queries filter on the same student and bank, but a category whose attempt was
            // not in the first pass is skipped rather than stored in the wrong place.
            if (it != index.end())
                out[it->second].categories.push_back(
                    {c.value(1).toString(), c.value(2).toInt(), c.value(3).toInt()});
        }
        if (c.lastError().isValid())
            return fail(c);
        problem_ = StudyProblem::None;
        return out;
    }

    // No seed mark, so the attempt is always written.
    bool record_attempt(const Attempt& attempt) override
    {
        return write_attempts({attempt}, nullptr);
    }

    // True once seed_attempts() has committed the pair's mark, even if it wrote no attempts.
    std::optional<bool> attempts_seeded(const QString& student, const QString& bank) override
    {
        if (open() != StudyProblem::None)
            return std::nullopt;
        QSqlQuery q(db());
        if (!q.prepare(QStringLiteral("SELECT count(*) FROM attempt_seeds WHERE student = ? AND bank = ?")))
            return fail(q);
        q.addBindValue(student);
        q.addBindValue(bank);
        if (!q.exec() || !q.next())
            return fail(q);
        problem_ = StudyProblem::None;
        return q.value(0).toInt() > 0;
    }

    // The history's attempts and the pair's mark are written together, so the history is read into
    // the database at most once per pair.
    bool seed_attempts(const QString& student, const QString& bank, const std::vector<Attempt>& attempts) override
    {
        const std::pair<QString, QString> pair{student, bank};
        return write_attempts(attempts, &pair);
    }

private:
    // One transaction: the attempts in order, and with `seed` the pair's
    // mark; when the mark is there already nothing is written.
    bool write_attempts(const std::vector<Attempt>& attempts, const std::pair<QString, QString>* seed)
    {
        if (open() != StudyProblem::None)
            return false;
        QSqlDatabase d = db();
        QSqlQuery begin(d);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            fail(begin);
            return false;
        }
        if (seed) {
            QSqlQuery mark(d);
            if (!mark.prepare(QStringLiteral("INSERT INTO attempt_seeds (student, bank) VALUES (?, ?)"
                                             " ON CONFLICT DO NOTHING")))
                return rollback(mark);
            mark.addBindValue(seed->first);
            mark.addBindValue(seed->second);
            if (!mark.exec())
                return rollback(mark);
            // No row affected means the mark was already there. For example, two programs may both
            // see attempts_seeded() false, and the later one lands here. The empty transaction is
            // dropped and the call counts as done.
            if (mark.numRowsAffected() == 0) {
                QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
                problem_ = StudyProblem::None;
                return true;
            }
        }
        QSqlQuery row(d);
        QSqlQuery category(d);
        if (!row.prepare(QStringLiteral("INSERT INTO attempts (student, bank, time, quiz_kind, asked, correct)"
                                        " VALUES (?, ?, ?, ?, ?, ?) RETURNING id")))
            return rollback(row);
        if (!category.prepare(QStringLiteral("INSERT INTO attempt_categories (attempt, category, asked, correct)"
                                             " VALUES (?, ?, ?, ?)")))
            return rollback(category);
        // With `seed` set and no attempts, only the mark is committed. That records that the
        // history had nothing to add.
        for (const Attempt& a : attempts) {
            row.addBindValue(a.student);
            row.addBindValue(a.bank);
            row.addBindValue(ms(a.time));
            row.addBindValue(a.quiz_kind);
            row.addBindValue(a.asked);
            row.addBindValue(a.right);
            // The table requires asked > 0 and 0 <= correct <= asked. One attempt that breaks this
            // rolls back the whole batch, including the mark.
            if (!row.exec() || !row.next())
                return rollback(row);
            const qint64 id = row.value(0).toLongLong();
            row.finish();
            for (const CategoryTally& t : a.categories) {
                category.addBindValue(id);
                category.addBindValue(t.name);
                category.addBindValue(t.asked);
                category.addBindValue(t.right);
                if (!category.exec())
                    return rollback(category);
            }
        }
        QSqlQuery commit(d);
        if (!commit.exec(QStringLiteral("COMMIT")))
            return rollback(commit);
        problem_ = StudyProblem::None;
        return true;
    }

    // false means the handle is not opened here. Opening is left to connect().
    QSqlDatabase db() const { return QSqlDatabase::database(connection_, false); }

    static StudyProblem classify(const QSqlError& error, const QString& path)
    {
        bool number = false;
        // The driver reports the SQLite result code as text. Extended codes keep the primary code
        // in the low byte, so SQLITE_BUSY_SNAPSHOT, 517, becomes 517 & 0xff = 5, which is Locked.
        // Text that is not a number gives Failed.
        const int code = error.nativeErrorCode().toInt(&number) & 0xff;
        if (!number)
            return StudyProblem::Failed;
        switch (code) {
        case 5:   // SQLITE_BUSY
        case 6:   // SQLITE_LOCKED
            return StudyProblem::Locked;
        case 8:   // SQLITE_READONLY
            return StudyProblem::ReadOnly;
        case 11:  // SQLITE_CORRUPT
        case 26:  // SQLITE_NOTADB
            return StudyProblem::Corrupt;
        // SQLITE_CANTOPEN alone does not say why. If the file or its existing folder is not
        // writable, the result is ReadOnly. A missing folder falls to Failed.
        case 14: {  // SQLITE_CANTOPEN: a file or folder we may not write
            const QFileInfo file(path);
            const QFileInfo folder(file.absolutePath());
            if ((file.exists() && !file.isWritable()) || (folder.exists() && !folder.isWritable()))
                return StudyProblem::ReadOnly;
            return StudyProblem::Failed;
        }
        default: return StudyProblem::Failed;
        }
    }

    // Returns nullopt_t, so the optional-returning readers can write `return fail(q)` whatever
    // type they wrap.
    std::nullopt_t fail(const QSqlQuery& q)
    {
        problem_ = classify(q.lastError(), path_);
        // A damaged file may have been noticed only now; open afresh next time.
        if (problem_ == StudyProblem::Corrupt) {
            open_ = false;
            disconnect();
        }
        return std::nullopt;
    }

    // The error is taken before the ROLLBACK runs. The result is false, so writers can write
    // `return rollback(q)`.
    bool rollback(const QSqlQuery& failed)
    {
        const QSqlError error = failed.lastError();
        QSqlQuery(db()).exec(QStringLiteral("ROLLBACK"));
        problem_ = classify(error, path_);
        return false;
    }

    // Shared by the three card reads. `more` holds the binds that follow student and bank, in
    // order: nothing for cards(), the question for card(), and now and the limit for due_cards().
    std::optional<std::vector<CardRecord>> card_query(const QString& sql, const QString& student, const QString& bank,
                                                      const QVariantList& more)
    {
        if (open() != StudyProblem::None)
            return std::nullopt;
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return fail(q);
        q.addBindValue(student);
        q.addBindValue(bank);
        for (const QVariant& v : more)
            q.addBindValue(v);
        if (!q.exec())
            return fail(q);
        std::vector<CardRecord> out;
        while (q.next()) {
            CardRecord c;
            c.key = {student, bank, q.value(0).toInt()};
            c.card.state = static_cast<fsrs::State>(std::clamp(q.value(1).toInt(), 0, 3));
            c.card.step = q.value(2).toInt();
            c.card.stability = q.value(3).toDouble();
            c.card.difficulty = q.value(4).toDouble();
            c.card.due = moment(q.value(5));
            c.card.last_review = moment(q.value(6));
            out.push_back(std::move(c));
        }
        if (q.lastError().isValid())
            return fail(q);
        problem_ = StudyProblem::None;
        return out;
    }

    StudyProblem connect()
    {
        // After a failed open or a Corrupt failure, the name is still registered, so it is reused
        // rather than added a second time.
        QSqlDatabase d = QSqlDatabase::contains(connection_) ? db()
                                                             : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                                                         connection_);
        // Invalid when the QSQLITE driver cannot be loaded.
        if (!d.isValid())
            return StudyProblem::Failed;  // no SQLite driver
        d.setDatabaseName(path_);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!d.open())
            return classify(d.lastError(), path_);
        QSqlQuery q(d);
        auto run = [&](const QString& sql) { return q.exec(sql); };
        // Reading the schema finds a file that is not a database at all.
        if (!run(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !run(QStringLiteral("PRAGMA user_version"))
            || !q.next())
            return classify(q.lastError(), path_);
        int version = q.value(0).toInt();
        q.finish();
        if (version > kSchemaVersion)
            return StudyProblem::Newer;
        // foreign_keys is a setting of each connection, so it is set on every open. Without it,
        // the REFERENCES clauses would not be enforced.
        if (!run(QStringLiteral("PRAGMA journal_mode = WAL")) || !run(QStringLiteral("PRAGMA synchronous = NORMAL"))
            || !run(QStringLiteral("PRAGMA foreign_keys = ON")))
            return classify(q.lastError(), path_);
        q.finish();
        // Taking the write lock once tells a read-only or locked file now,
        // not at the first rating.
        if (!run(QStringLiteral("BEGIN IMMEDIATE")))
            return classify(q.lastError(), path_);
        auto abandon = [&](const QSqlError& e) {
            QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
            return classify(e, path_);
        };
        // Read again under the lock. Another program may have migrated the file since the first
        // read: two programs opening a version-0 file will see 0 then 2 for the second one, which
        // then runs no steps.
        if (!run(QStringLiteral("PRAGMA user_version")) || !q.next())
            return abandon(q.lastError());
        version = q.value(0).toInt();
        q.finish();
        if (version > kSchemaVersion) {
            QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
            return StudyProblem::Newer;
        }
        // Step `step` runs the statements that bring version step to step + 1. A version-0 file
        // runs kMigrations[0] and then kMigrations[1].
        for (int step = version; step < kSchemaVersion; ++step)
            for (const char* statement : kMigrations[static_cast<size_t>(step)])
                if (!run(QString::fromLatin1(statement)))
                    return abandon(q.lastError());
        // The new version is written in the same transaction as the tables it describes.
        if (version < kSchemaVersion && !run(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)))
            return abandon(q.lastError());
        // When no step ran, this commits an empty transaction and only releases the lock.
        if (!run(QStringLiteral("COMMIT")))
            return abandon(q.lastError());
        return StudyProblem::None;
    }

    // Closes the connection but keeps the name registered, so connect() can reuse it. The
    // destructor removes the name.
    void disconnect()
    {
        if (QSqlDatabase::contains(connection_))
            db().close();
    }

    // Shared by all stores in the process. Being atomic, stores made on different threads still
    // get distinct numbers.
    static inline std::atomic<int> instances_{0};
    QString path_;
    QString connection_;
    // True only after connect() returned None. fail() sets it back to false on Corrupt.
    bool open_ = false;
    StudyProblem problem_ = StudyProblem::None;
};

}  // namespace

// The store is not opened here. The first call that needs the database opens it.
std::unique_ptr<StudyStore> make_sqlite_study_store(const QString& path)
{
    return std::make_unique<SqliteStudyStore>(path);
}

// A slash is added unless the folder is empty or already ends in one. An empty folder gives the
// bare file name, so the path is relative to the working folder.
QString study_store_path(const QString& folder)
{
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + QLatin1String(kStudyFileName);
}

// With nothing graded, the store is never opened. Otherwise all of the pair's cards are read once,
// and every review built from the answers is saved in one transaction.
StudyProblem log_graded_quiz(StudyStore& store, const fsrs::Scheduler& scheduler, const AppState& state,
                             const QString& student, const QString& bank, const QDateTime& now)
{
    const std::vector<GradedAnswer> answers = graded_answers(state);
    if (answers.empty())
        return StudyProblem::None;
    const auto cards = store.cards(student, bank);
    if (!cards)
        return store.problem();
    return store.save(quiz_reviews(answers, *cards, student, bank, now, scheduler)) ? StudyProblem::None
                                                                                     : store.problem();
}

// Only the first call for a pair reads the history file; later calls stop at the mark. A missing,
// unopenable or unreadable report still seeds an empty list. The pair is then marked and not tried
// again, and `skipped` says why where it applies.
StudyProblem seed_attempts_from_history(StudyStore& store, const QString& folder, const QString& student,
                                        const QString& bank, QString* skipped, const QLocale& locale)
{
    const auto seeded = store.attempts_seeded(student, bank);
    if (!seeded)
        return store.problem();
    if (*seeded)
        return StudyProblem::None;
    // As large a report as the history itself reads.
    constexpr qint64 kMaxReportBytes = 64 * 1024 * 1024;
    const QString name = history_file_name(bank, student);
    const PlainFileRead report = read_plain_file(QDir(folder).filePath(name), kMaxReportBytes);
    std::vector<Attempt> older;
    if (report.ok()) {
        if (auto parsed = attempts_from_history(report.bytes, student, bank, locale))
            older = std::move(*parsed);
        else if (skipped)
            *skipped = QStringLiteral("The score history \"%1\" could not be read for the progress chart").arg(name);
    } else if (report.status != ReadStatus::Missing && skipped) {
        *skipped = QStringLiteral("The score history \"%1\" could not be opened for the progress chart").arg(name);
    }
    return store.seed_attempts(student, bank, older) ? StudyProblem::None : store.problem();
}

// An attempt with nothing asked is dropped, since the table requires asked > 0. Seeding first
// gives the history's attempts lower ids than the new one, so attempts(), which orders by id,
// lists them first.
StudyProblem record_quiz_attempt(StudyStore& store, const QString& folder, const Attempt& attempt, QString* skipped,
                                 const QLocale& locale)
{
    if (attempt.asked <= 0)
        return StudyProblem::None;
    const StudyProblem seeded = seed_attempts_from_history(store, folder, attempt.student, attempt.bank, skipped, locale);
    if (seeded != StudyProblem::None)
        return seeded;
    return store.record_attempt(attempt) ? StudyProblem::None : store.problem();
}

// If seeding fails, nullopt is returned without reading, and store.problem() holds the reason.
std::optional<std::vector<Attempt>> progress_attempts(StudyStore& store, const QString& folder, const QString& student,
                                                      const QString& bank, QString* skipped, const QLocale& locale)
{
    if (seed_attempts_from_history(store, folder, student, bank, skipped, locale) != StudyProblem::None)
        return std::nullopt;
    return store.attempts(student, bank);
}

// A card never rated is read as a default card. `after` is written only when the save succeeded,
// so on failure it keeps what the caller put there.
StudyProblem rate_card(StudyStore& store, const fsrs::Scheduler& scheduler, const CardKey& key, fsrs::Rating rating,
                       const QDateTime& now, qint64 elapsed_ms, Random* random, fsrs::Card* after)
{
    const auto card = store.card(key);
    if (!card)
        return store.problem();
    const ReviewRecord r = card_review(*card, rating, now, elapsed_ms, scheduler, random);
    if (!store.save({r}))
        return store.problem();
    if (after)
        *after = r.after;
    return StudyProblem::None;
}

}  // namespace quoba
