// The roster's search by words, against the real store in a temporary directory and on the test
// server: what a search finds is what reading every record finds, whatever was typed, and the
// word index follows every change of the records, also one rolled back, cut short by a killed
// writer or made by another station.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/nocase.h"
#include "data/store.h"
#include "data/store_words.h"
#include "data/word_filter.h"
#include "data/word_search.h"
#include "support/child_station.h"
#include "support/file_damage.h"
#include "support/server_schema.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using velmora::test::ServerSchema;
using velmora::test::TempDir;
namespace ros = roster;

namespace {

// --- Reading every record: what a search must find --------------------------------------------

// A Latin-1 letter without its accent, lower case; 0 for the two signs of that block.
char32_t folded(char32_t c) {
    static const char32_t latin[] =
        U"aaaaaaæceeeeiiiidnooooo\0ouuuuyþß"
        U"aaaaaaæceeeeiiiidnooooo\0ouuuuyþy";
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    if (c >= 0xC0 && c <= 0xFF)
        return latin[c - 0xC0];
    return c;
}

bool isWordCharacter(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// The words of a UTF-8 text, folded.
std::vector<std::u32string> wordsOf(const std::string& utf8) {
    std::vector<std::u32string> out;
    std::u32string word;
    for (size_t i = 0; i <= utf8.size();) {
        char32_t c = ' ';
        if (i < utf8.size()) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            if (b < 0x80) {
                c = b;
                i += 1;
            } else if ((b >> 5) == 6) {
                c = ((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
                i += 2;
            } else {
                c = ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
                i += 3;
            }
        } else {
            ++i;
        }
        const char32_t f = isWordCharacter(c) || (c >= 'A' && c <= 'Z') ? folded(c) : 0;
        if (f)
            word += f;
        else if (!word.empty())
            out.push_back(std::exchange(word, {}));
    }
    return out;
}

struct Model {
    int64_t number = 0;
    std::vector<std::vector<std::u32string>> fieldWords;  // by roster field; the notes last
};

constexpr int Notes = 16;  // the notes' place among a model's fields

std::vector<Model> readEveryModel(DataFile& roster) {
    std::vector<Model> models;
    roster.setPhysicalOrder();
    while (roster.next() == NoError) {
        Model m;
        m.number = roster.recordNumber();
        const Record& r = roster.record();
        for (int f = 0; f < static_cast<int>(r.def().fields.size()); ++f) {
            std::string text;
            if (r.def().fields[f].type == FieldType::String)
                text = r.utf8(f);
            else if (f == ros::RECORDNUMBER || f == ros::PRONUMBER || f == ros::MODNUMBER)
                text = r.decimal(f).isZero() ? "" : r.decimal(f).toString();
            m.fieldWords.push_back(wordsOf(text));
        }
        m.fieldWords.push_back(wordsOf(r.memoUtf8()));
        models.push_back(std::move(m));
    }
    return models;
}

// One word or phrase of a search as a reader of the records takes it.
struct Term {
    Term(std::string t, std::vector<int> f = {}, bool p = false)
        : text(std::move(t)), fields(std::move(f)), phrase(p) {}
    std::string text;
    std::vector<int> fields;  // empty: any field and the notes
    bool phrase;
};

bool fieldHas(const std::vector<std::u32string>& words, const Term& t) {
    const auto want = wordsOf(t.text);
    for (size_t i = 0; want.size() && i + want.size() <= words.size(); ++i) {
        bool all = true;
        for (size_t k = 0; all && k < want.size(); ++k) {
            const bool last = k + 1 == want.size();
            all = last && !t.phrase ? words[i + k].starts_with(want[k]) : words[i + k] == want[k];
        }
        if (all)
            return true;
    }
    return false;
}

std::vector<int64_t> modelsWith(const std::vector<Model>& models, const std::vector<Term>& terms) {
    std::vector<int64_t> out;
    for (const Model& m : models) {
        const bool all = std::all_of(terms.begin(), terms.end(), [&](const Term& t) {
            for (int f = 0; f <= Notes; ++f) {
                const bool allowed =
                    t.fields.empty() ||
                    std::count(t.fields.begin(), t.fields.end(), f == Notes ? -1 : f);
                if (allowed && fieldHas(m.fieldWords[f], t))
                    return true;
            }
            return false;
        });
        if (all)
            out.push_back(m.number);
    }
    return out;
}

std::vector<int64_t> found(DataFile& roster, const std::string& words) {
    std::vector<int64_t> numbers;
    std::string problem;
    EXPECT_EQ(findWords(roster, words, &numbers, &problem), NoError) << lastError().text;
    EXPECT_EQ(problem, "") << words;
    return numbers;
}

std::string toolPath() {
    const char* bin = std::getenv("VELMORA_BIN");
    if (bin && *bin)
        return std::string(bin) + "/velmora-data";
    // Tests and programs share the build's bin folder.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmora-data")
        .string();
}

void makeSample(const std::string& dir, int models) {
    const std::string command = toolPath() + " --dir '" + dir + "' sample --models " +
                                std::to_string(models) + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The store's own comparison of the word index with the records, on a connection of its own.
std::string indexDisagreement(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string detail;
    const int code = checkWordIndex(db, fileDef(FileId::Roster), "main", &detail);
    sqlite3_close(db);
    return code == NoError ? "" : detail.empty() ? "error " + std::to_string(code) : detail;
}

void execSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

enum class Home { Folder, Server };

// The 300-model sample in a folder, or copied from it to a schema of its own on the test server.
class WordSearchTest : public ::testing::TestWithParam<Home> {
  protected:
    TempDir dir;
    std::unique_ptr<ServerSchema> server =
        GetParam() == Home::Server ? std::make_unique<ServerSchema>() : nullptr;
    std::unique_ptr<Store> own =
        server ? std::make_unique<Store>(ServerHome{server->conninfo(), server->name()})
               : std::make_unique<Store>(dir.path());
    Store& store = *own;
    DataFile roster{FileId::Roster, store};

    void SetUp() override {
        makeSample(dir.path(), 300);
        if (server) {
            const std::string command = toolPath() + " copy --from '" + dir.path() +
                                        "' --to-server '" + server->conninfo() + "' --schema " +
                                        server->name() + " > /dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        ASSERT_EQ(roster.open(), NoError) << lastError().text;
    }
    std::string path() const { return dir.file("ROSTER.vdb"); }

    // What the store's own comparison of the word index with the records finds; "" when they
    // agree.  The roster may be closed.
    std::string disagreement() {
        if (!server)
            return indexDisagreement(path());
        auto station = velmora::test::storeLike(store);
        DataFile f(FileId::Roster, *station);
        std::string detail;
        if (f.open() != NoError)
            return "open: " + lastError().text;
        const int code = f.checkWords(&detail);
        return code == NoError ? "" : detail.empty() ? "error " + std::to_string(code) : detail;
    }

    // Changes the roster behind the store's back, as a tool of the home's own would: SQL on the
    // folder's file, or on the server's schema (S. names it).
    void behindTheStoresBack(const std::string& folderSql, std::string serverSql) {
        if (!server)
            return execSql(path(), folderSql);
        for (size_t at; (at = serverSql.find("S.")) != std::string::npos;)
            serverSql.replace(at, 2, "\"" + server->name() + "\".");
        ASSERT_TRUE(velmora::test::execOnTestServer(serverSql));
    }
    // Takes every part of the word index away.
    void dropTheIndex() {
        behindTheStoresBack(
            "DROP TRIGGER x_words_ai; DROP TRIGGER x_words_ad; DROP TRIGGER x_words_au;"
            "DROP TABLE x_words; DROP VIEW x_words_text",
            "DROP TRIGGER x_words_gone ON S.roster; DROP FUNCTION S.x_words_gone();"
            "DROP TABLE S.x_words; UPDATE S.x_layout SET version = 1 WHERE file = 'roster'");
    }

    // Every search of the table finds what reading the records finds.
    void expectSearchesAgree(const std::vector<std::pair<std::string, std::vector<Term>>>& cases) {
        const std::vector<Model> models = readEveryModel(roster);
        for (const auto& [words, terms] : cases) {
            SCOPED_TRACE(words);
            EXPECT_EQ(found(roster, words), modelsWith(models, terms));
        }
    }

    // Gives a model new texts and numbers, the way the form writes it.
    void rewrite(int64_t number, const std::string& maker, const std::string& notes) {
        ASSERT_EQ(roster.getByNumber(number), NoError);
        roster.record().setUtf8(ros::MODMFGR, maker);
        roster.record().setMemoUtf8(notes);
        ASSERT_EQ(roster.put(), NoError) << lastError().text;
    }
};

const std::vector<int> Makers{ros::MODMFGR, ros::PROMFGR};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Homes, WordSearchTest, ::testing::Values(Home::Folder, Home::Server),
                         [](const ::testing::TestParamInfo<Home>& info) {
                             return info.param == Home::Folder ? "Folder" : "Server";
                         });

TEST_P(WordSearchTest, EverySearchFindsWhatReadingEveryRecordFinds) {
    const std::vector<std::pair<std::string, std::vector<Term>>> cases{
        {"kato", {{"kato"}}},
        {"KATO", {{"kato"}}},
        {"KaT", {{"kat"}}},
        {"Marklin", {{"marklin"}}},
        {"MÄRKLIN", {{"märklin"}}},
        {"munchen", {{"munchen"}}},
        {"custom painted", {{"custom"}, {"painted"}}},
        {"\"custom painted\"", {{"custom painted", {}, true}}},
        {"\"painted custom\"", {{"painted custom", {}, true}}},
        {"box missing", {{"box"}, {"missing"}}},
        {"3", {{"3"}}},
        {"39", {{"39"}}},
        {"3909", {{"3909"}}},
        {"0", {{"0"}}},
        {"sd4", {{"sd4"}}},
        {"ho diesel", {{"ho"}, {"diesel"}}},
        {"mfr:kato", {{"kato", Makers}}},
        {"MFR:Kato ho", {{"kato", Makers}, {"ho"}}},
        {"scale:HO", {{"ho", {ros::MODSCALE}}}},
        {"scale:n", {{"n", {ros::MODSCALE}}}},
        {"status:box", {{"box", {ros::LOCATION}}}},
        {"status:\"on order\"", {{"on order", {ros::LOCATION}, true}}},
        {"notes:box", {{"box", {-1}}}},
        {"number:39", {{"39", {ros::MODNUMBER, ros::PRONUMBER}}}},
        {"category:box road:atsf",
         {{"box", {ros::CATEGORY}}, {"atsf", {ros::MODROAD, ros::PROROAD}}}},
        {"50'", {{"50"}}},
        {"cat. #07", {{"cat"}, {"07"}}},
        {"kato zzzzzz", {{"kato"}, {"zzzzzz"}}},
        {"x:kato", {{"x kato"}}},
    };
    expectSearchesAgree(cases);
    // The table must show something: cases that find nothing would agree with any index.
    EXPECT_GT(found(roster, "kato").size(), 10u);
    EXPECT_GT(found(roster, "marklin").size(), 10u);
    EXPECT_FALSE(found(roster, "munchen").empty());
    EXPECT_FALSE(found(roster, "status:box").empty());
    EXPECT_FALSE(found(roster, "3909").empty());
    EXPECT_LT(found(roster, "mfr:kato").size(), found(roster, "kato ho").size() + 30);
}

// Texts as anyone might type them: signs of the index's own syntax, field names, broken UTF-8.
std::vector<std::string> typedTexts() {
    const std::vector<std::string> pieces{
        "\"", "*",    ":",      "(",         ")",  "NEAR", "NEAR(", "AND",   "OR",      "NOT",
        "^",  "-",    "+",      "{",         "}",  "'",    ",",     "kato",  "3",       "ä",
        "\\", "mfr:", "scale:", "status:\"", "x:", " ",    "  ",    "\t",    "\xff",    "\xc3",
        "%",  "_",    ";",      "--",        "/*", "\"\"", "*:*",   "rowid", "x_words", "MATCH"};
    std::mt19937 random(26);
    std::vector<std::string> inputs{std::string(10000, 'a'),
                                    std::string(10000, '"'),
                                    std::string(10000, '('),
                                    std::string(5000, 'k') + " NEAR",
                                    "",
                                    " ",
                                    "\"unbalanced",
                                    "((kato",
                                    "kato))",
                                    "NEAR(kato ho)",
                                    "kato*",
                                    "*kato",
                                    "mfr:\"",
                                    "\"mfr:kato\""};
    for (int n = 0; n < 400; ++n) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
        inputs.push_back(text);
    }
    return inputs;
}

// Whatever is typed, the search answers with models or a plain message, never an error of the
// index's own syntax.
TEST_P(WordSearchTest, AnyTypedTextGivesAResultOrAPlainMessage) {
    const std::vector<std::string> inputs = typedTexts();
    for (const std::string& text : inputs) {
        SCOPED_TRACE(text.substr(0, 80));
        std::vector<int64_t> numbers;
        std::string problem;
        ASSERT_EQ(findWords(roster, text, &numbers, &problem), NoError) << lastError().text;
        EXPECT_TRUE(problem.empty() || numbers.empty());
        EXPECT_EQ(problem.find("fts5"), std::string::npos) << problem;
    }
    std::string problem;
    std::vector<int64_t> numbers;
    findWords(roster, "***", &numbers, &problem);
    EXPECT_EQ(problem, "Type a word to find: a name, a number or a word of the notes.");
    std::string many;
    for (int k = 0; k <= MaxSearchWords; ++k) many += "w" + std::to_string(k) + " ";
    findWords(roster, many, &numbers, &problem);
    EXPECT_EQ(problem, "Too many words: a search takes at most 32.");
}

TEST_P(WordSearchTest, TheIndexFollowsAddsChangesACascadeAndDeletes) {
    Record& r = roster.record();
    r.clear();
    r.setDecimal(ros::RECORDNUMBER, Decimal(9001, 0));
    r.setUtf8(ros::MODMFGR, "Zwölfer");
    r.setDecimal(ros::MODNUMBER, Decimal(777123, 0));
    r.setMemoUtf8("Found at a flea market.");
    ASSERT_EQ(roster.getByNumber(0), NoError);
    ASSERT_EQ(roster.add(), NoError) << lastError().text;
    const int64_t added = roster.recordNumber();
    EXPECT_EQ(found(roster, "zwolfer flea 7771"), std::vector<int64_t>{added});

    rewrite(added, "Quintus", "Nothing of note.");
    EXPECT_TRUE(found(roster, "zwolfer").empty());
    EXPECT_TRUE(found(roster, "flea").empty());
    EXPECT_EQ(found(roster, "quintus note"), std::vector<int64_t>{added});

    // A cascade: one railroad's marks changed in every model, in one transaction.
    const std::vector<int64_t> atsf = found(roster, "road:atsf");
    ASSERT_GT(atsf.size(), 3u);
    ASSERT_EQ(store.beginTransaction(2, {&roster}), NoError);
    for (int64_t n : atsf) {
        ASSERT_EQ(roster.getByNumber(n), NoError);
        if (equalNoCase(roster.record().trimmed(ros::MODROAD), "ATSF"))
            roster.record().setString(ros::MODROAD, "QXSF");
        if (equalNoCase(roster.record().trimmed(ros::PROROAD), "ATSF"))
            roster.record().setString(ros::PROROAD, "QXSF");
        ASSERT_EQ(roster.put(), NoError);
    }
    ASSERT_EQ(store.commit(), NoError);
    EXPECT_TRUE(found(roster, "road:atsf").empty());
    EXPECT_EQ(found(roster, "road:qxsf"), atsf);

    ASSERT_EQ(roster.getByNumber(added), NoError);
    ASSERT_EQ(roster.remove(), NoError);
    EXPECT_TRUE(found(roster, "quintus").empty());
    expectSearchesAgree({{"qxsf", {{"qxsf"}}}, {"note", {{"note"}}}, {"kato", {{"kato"}}}});
    EXPECT_EQ(disagreement(), "");
}

TEST_P(WordSearchTest, ARolledBackTransactionLeavesTheIndexAsTheRecords) {
    const std::vector<int64_t> kato = found(roster, "kato");
    ASSERT_EQ(store.beginTransaction(2, {&roster}), NoError);
    for (int64_t n : kato) {
        ASSERT_EQ(roster.getByNumber(n), NoError);
        roster.record().setUtf8(ros::MODMFGR, "Rolled");
        ASSERT_EQ(roster.put(), NoError);
    }
    EXPECT_EQ(found(roster, "mfr:rolled").size(), kato.size());
    ASSERT_EQ(store.rollback(), NoError);
    EXPECT_TRUE(found(roster, "rolled").empty());
    EXPECT_EQ(found(roster, "kato"), kato);
    EXPECT_EQ(disagreement(), "");
}

TEST_P(WordSearchTest, AKilledWriterLeavesTheIndexAsTheRecords) {
    roster.close();
    std::mt19937 random(2612);
    for (int run = 0; run < 12; ++run) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Rewrites models in transactions of many, for ever.
            auto station = velmora::test::storeLike(store);
            Store& own = *station;
            DataFile f(FileId::Roster, own);
            if (f.open() != NoError)
                _exit(3);
            for (int round = 0;; ++round) {
                own.beginTransaction(5, {&f});
                for (int64_t n = 1; n <= 300; ++n) {
                    if (f.getByNumber(n) != NoError)
                        continue;
                    f.record().setUtf8(ros::MODPAINT, "Round" + std::to_string(round));
                    f.put();
                }
                own.commit();
            }
        }
        // A server's round trips make a round slower than the folder's: it gets longer.
        const useconds_t at = server ? 150000 + random() % 400000 : 20000 + random() % 200000;
        usleep(at);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
        ASSERT_EQ(roster.open(), NoError) << lastError().text;  // rolls the torn write back
        EXPECT_EQ(disagreement(), "") << "run " << run;
        roster.close();
    }
    ASSERT_EQ(roster.open(), NoError);
    const std::vector<Model> models = readEveryModel(roster);
    EXPECT_EQ(found(roster, "paint:round"), modelsWith(models, {{"round", {ros::MODPAINT}}}));
    EXPECT_FALSE(found(roster, "paint:round").empty()) << "the writer never committed";
}

// A file made before the index was kept gets it when it is first opened, and so does one that
// lost a part of it (a trigger dropped by hand, the records changed meanwhile).
TEST_P(WordSearchTest, AFileWithoutTheIndexOrAPartOfItGetsItWholeOnItsFirstOpen) {
    const std::vector<int64_t> kato = found(roster, "kato");
    roster.close();
    dropTheIndex();
    ASSERT_EQ(roster.open(), NoError);
    EXPECT_EQ(found(roster, "kato"), kato);
    EXPECT_EQ(disagreement(), "");
    roster.close();

    behindTheStoresBack(
        "DROP TRIGGER x_words_au; UPDATE records SET MODMFGR = 'Bypassed' WHERE rowid = 5",
        "DROP TRIGGER x_words_gone ON S.roster;"
        "UPDATE S.roster SET modmfgr = 'Bypassed' WHERE rowid = 5");
    ASSERT_EQ(roster.open(), NoError);
    EXPECT_EQ(found(roster, "bypassed"), std::vector<int64_t>{5});
    EXPECT_EQ(disagreement(), "");
}

TEST_P(WordSearchTest, ACheckTellsAnIndexThatDisagreesAndARebuildMendsIt) {
    roster.close();
    // The server's writes of a model keep its words in the program's statement alone.
    if (server)
        behindTheStoresBack("", "UPDATE S.roster SET modmfgr = 'Bypassed' WHERE rowid = 5");
    else
        velmora::test::bypassWordIndex(path(),
                                       "UPDATE records SET MODMFGR = 'Bypassed' WHERE rowid = 5");
    EXPECT_NE(disagreement(), "");
    ASSERT_EQ(roster.rebuildKeys(), NoError) << lastError().text;
    EXPECT_EQ(disagreement(), "");
    ASSERT_EQ(roster.open(), NoError);
    EXPECT_EQ(found(roster, "bypassed"), std::vector<int64_t>{5});
}

// The reads of a list keep to the models found, whether the index seeks them or each model read
// is examined: exactly what the index finds, in the entire roster's order, either way and from
// a place in the middle.
TEST_P(WordSearchTest, AListOfTheModelsFoundReadsWhatTheIndexFindsByEitherPlan) {
    std::vector<std::string> texts{"kato",
                                   "ho",
                                   "h",
                                   "MÄRKLIN",
                                   "munchen",
                                   "\"custom painted\"",
                                   "3",
                                   "39",
                                   "mfr:kato ho",
                                   "scale:n",
                                   "status:\"on order\"",
                                   "notes:box",
                                   "number:39",
                                   "category:box road:atsf",
                                   "SD40-2",
                                   "cat. #07",
                                   "x:kato",
                                   "½",
                                   "a b c",
                                   "zzzzzz"};
    const std::vector<std::string> typed = typedTexts();
    texts.insert(texts.end(), typed.begin() + 14, typed.begin() + 214);
    auto inOrder = [&](const std::vector<int64_t>& numbers, bool forward) {
        std::vector<int64_t> out;
        roster.setOrder(ros::STANDARD);
        while ((forward ? roster.next() : roster.previous()) == NoError) {
            if (std::binary_search(numbers.begin(), numbers.end(), roster.recordNumber()))
                out.push_back(roster.recordNumber());
        }
        return out;
    };
    auto keptReads = [&](const WordFilter& filter, bool forward) {
        std::vector<int64_t> out;
        roster.setOrder(ros::STANDARD);
        roster.keepWords(&filter);
        while ((forward ? roster.next() : roster.previous()) == NoError)
            out.push_back(roster.recordNumber());
        return out;
    };
    size_t longest = 0;
    // The server chooses its own way to the models: there the index seeks them.
    std::vector<WordFilter::Plan> plans{WordFilter::Plan::Seek};
    if (!server)
        plans.push_back(WordFilter::Plan::Examine);
    for (const WordFilter::Plan plan : plans) {
        WordFilter filter;
        filter.forcePlan(plan);
        for (const std::string& text : texts) {
            SCOPED_TRACE(text.substr(0, 80) +
                         (plan == WordFilter::Plan::Seek ? " (seek)" : " (examine)"));
            const WordSearch search = parseWords(text);
            if (!search.problem.empty())
                continue;
            std::vector<int64_t> numbers;
            ASSERT_EQ(roster.matchWords(search, &numbers), NoError);
            ReadBurst burst(store);
            ASSERT_EQ(roster.prepareWords(filter, search), NoError) << lastError().text;
            ASSERT_EQ(filter.plan(), plan);
            EXPECT_TRUE(filter.counted());
            EXPECT_EQ(filter.found(), static_cast<int64_t>(numbers.size()));
            const std::vector<int64_t> forward = inOrder(numbers, true);
            ASSERT_EQ(keptReads(filter, true), forward);
            std::vector<int64_t> backward = keptReads(filter, false);
            std::reverse(backward.begin(), backward.end());
            EXPECT_EQ(backward, forward);
            longest = std::max(longest, forward.size());
            if (forward.size() < 3)
                continue;
            // On from a place in the middle, as a list goes to its next page.
            const size_t middle = forward.size() / 2;
            ASSERT_EQ(roster.getByNumber(forward[middle]), NoError);
            const std::string place = roster.position(ros::STANDARD);
            ASSERT_EQ(roster.reset(place), NoError);
            roster.keepWords(&filter);
            std::vector<int64_t> rest;
            while (roster.next() == NoError) rest.push_back(roster.recordNumber());
            EXPECT_EQ(rest, std::vector<int64_t>(forward.begin() + static_cast<long>(middle),
                                                 forward.end()));
            // On from the middle model's key, as a typed locate places the list: the models
            // found from the first of that key on.
            ASSERT_EQ(roster.getByNumber(forward[middle]), NoError);
            roster.setOrderAtValue(ros::STANDARD);
            roster.keepWords(&filter);
            std::vector<int64_t> located;
            while (roster.next() == NoError) located.push_back(roster.recordNumber());
            ASSERT_GE(located.size(), rest.size());
            ASSERT_LE(located.size(), forward.size());
            EXPECT_EQ(located, std::vector<int64_t>(forward.end() - static_cast<long>(located.size()),
                                                    forward.end()));
        }
    }
    // A run of the index's plan stops after so many models: the table must go beyond it.
    EXPECT_GT(longest, static_cast<size_t>(WordFilter::SeekRun) * 2);
}

// An older file's index, made on its first open, tells how far it has come; stopped, it leaves
// the file as it was, and the next open makes it whole.
TEST_P(WordSearchTest, TheIndexMadeOnAFirstOpenTellsItsProgressAndStoppedLeavesTheFileAsItWas) {
    const std::vector<int64_t> kato = found(roster, "kato");
    roster.close();
    dropTheIndex();
    // The folder's file byte for byte; on the server what the roster's layout says and holds.
    auto bytes = [&] {
        if (server) {
            return velmora::test::queryOnTestServer(
                "SELECT version || ' ' || (to_regclass('\"" + server->name() +
                "\".x_words') IS NULL) FROM \"" + server->name() +
                "\".x_layout WHERE file = 'roster'");
        }
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    std::vector<std::pair<int64_t, int64_t>> told;
    size_t stopAt = 2;
    store.setIndexProgress([&](int64_t done, int64_t total) {
        told.emplace_back(done, total);
        return told.size() < stopAt;
    });
    ASSERT_EQ(roster.open(), NoError) << lastError().text;
    std::vector<int64_t> numbers;
    EXPECT_EQ(roster.matchWords(parseWords("kato"), &numbers), BadKeyErr);
    roster.close();
    EXPECT_EQ(told, (std::vector<std::pair<int64_t, int64_t>>{{0, 300}, {256, 300}}));
    EXPECT_TRUE(bytes() == before) << "the stopped making changed the file";

    told.clear();
    stopAt = 100;
    ASSERT_EQ(roster.open(), NoError) << lastError().text;
    EXPECT_EQ(told, (std::vector<std::pair<int64_t, int64_t>>{{0, 300}, {256, 300}, {300, 300}}));
    EXPECT_EQ(found(roster, "kato"), kato);
    EXPECT_EQ(disagreement(), "");
    store.setIndexProgress({});
}

// Another station's add, change and removal of a model, each in a process of its own, are what
// this station's search finds next: the index follows every writer of the roster.
TEST_P(WordSearchTest, WhatAnotherStationWritesIsWhatThisStationsSearchFinds) {
    auto atTheOtherStation = [&](const std::function<int(DataFile&)>& work) {
        return velmora::test::inChild([&] {
            auto station = velmora::test::storeLike(store);
            DataFile f(FileId::Roster, *station);
            if (f.open() != NoError)
                return 3;
            return work(f) == NoError ? 0 : 4;
        });
    };
    ASSERT_EQ(atTheOtherStation([](DataFile& f) {
                  f.record().clear();
                  f.record().setDecimal(ros::RECORDNUMBER, Decimal(9002, 0));
                  f.record().setUtf8(ros::MODMFGR, "Zéphyrine");
                  f.record().setMemoUtf8("Seen at the far station.");
                  return f.add();
              }),
              0);
    const std::vector<int64_t> added = found(roster, "zephyrine \"far station\"");
    ASSERT_EQ(added.size(), 1u);
    ASSERT_EQ(roster.getByNumber(added[0]), NoError);
    EXPECT_EQ(roster.record().utf8(ros::MODMFGR), "Zéphyrine");

    const int64_t number = added[0];
    ASSERT_EQ(atTheOtherStation([number](DataFile& f) {
                  if (int code = f.getByNumber(number))
                      return code;
                  f.record().setUtf8(ros::MODMFGR, "Quillon");
                  return f.put();
              }),
              0);
    EXPECT_TRUE(found(roster, "zephyrine").empty());
    EXPECT_EQ(found(roster, "mfr:quillon far"), added);

    ASSERT_EQ(atTheOtherStation([number](DataFile& f) {
                  if (int code = f.getByNumber(number))
                      return code;
                  return f.remove();
              }),
              0);
    EXPECT_TRUE(found(roster, "quillon").empty());
    EXPECT_EQ(disagreement(), "");
}
