// Recognition of whole command lines and the per-command parsers, where the
// parsed values matter more than the printed messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/parse/word_cursor.h"
#include "cli/parse_command_line.h"
#include "tests/support/temp_dir.h"

namespace corv::cli {
namespace {

using Args = std::vector<std::string>;

// Feeds word lists to parse_cli_command and checks which of three outcomes it gives: a parsed
// command, a usage message or a line left to the legacy flags. This helper insists on a command,
// command_of narrows it to one command type, and usage_of and is_legacy look for the other two
// outcomes. A wrong outcome records a failure and returns an empty value, so the test runs on. The
// first tests cover routing and global flags, the later ones the options of each command and the
// number parsers. Where the answer depends on files that exist, a test makes its own temporary
// directory.
ParsedCommand parsed(const Args& args) {
    CommandLine line = parse_cli_command(args);
    if (auto* message = std::get_if<UsageMessage>(&line)) ADD_FAILURE() << "usage error: " << message->text;
    EXPECT_TRUE(std::holds_alternative<ParsedCommand>(line));
    return std::holds_alternative<ParsedCommand>(line) ? std::get<ParsedCommand>(line) : ParsedCommand{};
}

// On a mismatch the message gives the index of the alternative that was found, and a default
// Command is returned, so the type must be default constructible.
template <class Command>
Command command_of(const Args& args) {
    ParsedCommand command = parsed(args);
    EXPECT_TRUE(std::holds_alternative<Command>(command.command)) << "variant " << command.command.index();
    return std::holds_alternative<Command>(command.command) ? std::get<Command>(command.command) : Command{};
}

// Gives the text of a refused line. An accepted line records a failure and gives an empty text.
std::string usage_of(const Args& args) {
    CommandLine line = parse_cli_command(args);
    EXPECT_TRUE(std::holds_alternative<UsageMessage>(line));
    return std::holds_alternative<UsageMessage>(line) ? std::get<UsageMessage>(line).text : "";
}

// A usage error also answers false, so false alone does not prove that a subcommand was
// recognized.
bool is_legacy(const Args& args) { return std::holds_alternative<LegacyFlagsOnly>(parse_cli_command(args)); }

TEST(CliRouting, LegacyOrSubcommandInterface) {
    struct Case {
        Args args;
        bool legacy;
    };
    // The first word that is neither a global flag nor the value of one decides. In {"--color",
    // "never", "dead"} that word is "dead", so the line is a subcommand, while in
    // {"--py-root=lib", "src"} it is a path and goes to the legacy flags. A flag such as --tree or
    // -A in front also makes the line legacy.
    const std::vector<Case> cases = {
        {{}, false},
        {{"--json"}, false},
        {{"dead"}, false},
        {{"'.files'"}, true},  // quotes are part of the word: no filter
        {{".files"}, false},
        {{"src"}, true},
        {{"--tree"}, true},
        {{"-A", "--dead"}, true},
        {{"-r", ".files"}, true},
        {{"./src"}, true},
        {{"src", "--json"}, true},
        {{"--summary", "src"}, false},
        {{"--color", "never", "dead"}, false},
        {{"--py-root=lib", "src"}, true},
        {{"--fresh", "-h"}, false},
        {{"git", "blame", "a.ts"}, true},
        {{"version"}, true},
        {{""}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_legacy(c.args), c.legacy) << ::testing::PrintToString(c.args);
    }
}

TEST(CliRouting, NoWordsIsAutoOnCurrentDirectory) {
    auto command = command_of<AutoCommand>({});
    EXPECT_EQ(command.roots, Args{"."});
    // A global flag is not a command word, so the line still means the default scan.
    auto with_flag = parsed({"--json"});
    EXPECT_TRUE(with_flag.globals.json);
    EXPECT_TRUE(std::holds_alternative<AutoCommand>(with_flag.command));
}

TEST(CliRouting, WatchWithoutWordIsScan) {
    // --watch without a command word selects the scan command, not auto and not the separate watch
    // command.
    auto scan = command_of<ScanCommand>({"--watch"});
    EXPECT_TRUE(scan.watch);
    EXPECT_EQ(scan.roots, Args{"."});
}

TEST(CliRouting, GlobalFlagsAnywhere) {
    // Global flags are taken out wherever they stand, together with their values, so only "foo" is
    // left as a query. "--py-root=" counts as an empty value, and colour names are read without
    // regard to case.
    ParsedCommand command = parsed({"find", "--json", "foo", "-q", "--py-root", "a", "--py-root=", "--color", "NEVER"});
    EXPECT_TRUE(command.globals.json);
    EXPECT_TRUE(command.globals.quiet);
    EXPECT_EQ(command.globals.py_roots, (Args{"a", ""}));
    EXPECT_EQ(command.globals.color, ColorMode::Never);
    EXPECT_EQ(std::get<FindCommand>(command.command).queries, Args{"foo"});
    // As the last word, --color means Always, just like the value YES.
    EXPECT_EQ(parsed({"--color"}).globals.color, ColorMode::Always);
    EXPECT_EQ(parsed({"--color=YES"}).globals.color, ColorMode::Always);
}

TEST(CliRouting, HelpTopics) {
    struct Case {
        Args args;
        std::optional<std::string> topic;
    };
    // The topic is the word as typed, so "s" is not turned into "slice". --findings and --summary
    // in front lead to the topic "findings", and -h alone has no topic.
    const std::vector<Case> cases = {
        {{"slice", "-h"}, "slice"},
        {{"-h"}, std::nullopt},
        {{"--findings", "-h"}, "findings"},
        {{"s", "--help"}, "s"},
        {{"--summary", "--help", "src"}, "findings"},
    };
    for (const Case& c : cases) {
        auto help = command_of<HelpCommand>(c.args);
        EXPECT_EQ(help.topic, c.topic) << ::testing::PrintToString(c.args);
        EXPECT_FALSE(help.legacy);
        EXPECT_FALSE(help.full);
    }
    EXPECT_TRUE(command_of<HelpCommand>({"dead", "--help-legacy"}).legacy);
}

TEST(CliRouting, VersionStopsAtOnce) {
    // Reading ends at --version, so the bad colour behind it is not reported, while the -q before
    // it has already taken effect.
    ParsedCommand command = parsed({"-q", "dead", "--version", "--color=maybe"});
    EXPECT_TRUE(std::holds_alternative<VersionCommand>(command.command));
    EXPECT_TRUE(command.globals.quiet);
}

TEST(CliRouting, RejectedGlobalFlagsBecomeFindings) {
    ParsedCommand bare = parsed({"--findings"});
    EXPECT_FALSE(std::get<FindingsCommand>(bare.command).summary);
    // The notice is dereferenced next, so its absence has to stop the test.
    ASSERT_TRUE(bare.alias_notice);
    EXPECT_EQ(bare.alias_notice->old_usage, "corv --findings");
    EXPECT_EQ(bare.alias_notice->new_usage, "corv findings");

    // --summary in front of a path is rewritten to the findings command. The path becomes its
    // root, and the notice quotes the old and the new form in full.
    ParsedCommand summary = parsed({"--summary", "src"});
    const auto& findings = std::get<FindingsCommand>(summary.command);
    EXPECT_TRUE(findings.summary);
    EXPECT_EQ(findings.roots, Args{"src"});
    EXPECT_EQ(summary.alias_notice->old_usage, "corv --summary src");
    EXPECT_EQ(summary.alias_notice->new_usage, "corv findings --summary src");

    // After the word "tree" the same flag belongs to that command and is not rewritten.
    EXPECT_TRUE(std::get<TreeCommand>(parsed({"tree", "--summary"}).command).summary);
    // In front of a command word it is a usage error. Only the length of the message is fixed
    // here, so a new wording of another length means changing the number.
    EXPECT_EQ(usage_of({"--summary", "dead"}).size(), 118u);
}

TEST(CliRouting, ForAiOnlyWithTheDefaultScan) {
    // The flag works without a command word and with "agent". It sets all three fields, whereas
    // "agent" alone, below, leaves full_scan off.
    for (const Args& args : {Args{"--for-ai"}, Args{"agent", "--for-ai"}}) {
        auto command = command_of<AutoCommand>(args);
        EXPECT_TRUE(command.full_scan);
        EXPECT_TRUE(command.for_agent_feed);
        EXPECT_TRUE(command.agent_json);
    }
    auto agent = command_of<AutoCommand>({"agent"});
    EXPECT_TRUE(agent.for_agent_feed && agent.agent_json);
    EXPECT_FALSE(agent.full_scan);
}

TEST(CliJq, FilterTest) {
    testing::TempDir dir;
    // The file must exist: a word that starts with a dot but names an existing file counts as a
    // path, not as a filter.
    dir.write(".gitignore", "x\n");
    auto cwd = std::filesystem::current_path();
    // The working directory belongs to the whole process and is put back on the last line. The
    // checks between are EXPECT, which do not leave the function early, so a failed one does not
    // skip that.
    std::filesystem::current_path(dir.path());
    EXPECT_TRUE(looks_like_jq_filter(".files"));
    EXPECT_TRUE(looks_like_jq_filter("  .metadata  "));
    // An opening bracket or brace is enough. The text is not checked to be a valid jq program.
    EXPECT_TRUE(looks_like_jq_filter("["));
    EXPECT_TRUE(looks_like_jq_filter("{a: 1}"));
    // The whole word is what gets compared with file names, so a pipe behind the name makes it a
    // filter again.
    EXPECT_TRUE(looks_like_jq_filter(".gitignore | length"));
    EXPECT_FALSE(looks_like_jq_filter(".gitignore"));
    EXPECT_FALSE(looks_like_jq_filter("."));
    EXPECT_FALSE(looks_like_jq_filter("./src"));
    EXPECT_FALSE(looks_like_jq_filter(".\\src"));
    EXPECT_FALSE(looks_like_jq_filter("src"));
    EXPECT_FALSE(looks_like_jq_filter("   "));
    std::filesystem::current_path(cwd);
}

TEST(CliJq, QueryOptions) {
    // --arg takes the next two words whatever they are, so "--raw-output" becomes the value of "a"
    // and raw_output is set by -r alone. Of two --snapshot options the last one wins.
    ParsedCommand command = parsed({"  .metadata  ", "-r", "-c", "-e", "--arg", "a", "--raw-output", "--argjson", "n",
                                    "1", "--snapshot", "x.json", "--snapshot", "y.json"});
    const auto& jq = std::get<JqCommand>(command.command);
    // The blanks help decide nothing and are kept: the filter is passed on exactly as typed.
    EXPECT_EQ(jq.filter, "  .metadata  ");
    EXPECT_TRUE(jq.raw_output && jq.compact_output && jq.exit_status);
    EXPECT_EQ(jq.string_args, (std::vector<std::pair<std::string, std::string>>{{"a", "--raw-output"}}));
    EXPECT_EQ(jq.json_args, (std::vector<std::pair<std::string, std::string>>{{"n", "1"}}));
    EXPECT_EQ(jq.snapshot, "y.json");
    EXPECT_FALSE(command.globals.json);
    EXPECT_EQ(command_of<HelpCommand>({".files", "-h"}).topic, "jq");
    // A first word that no longer looks like a filter (a file of that name
    // appeared after routing) is refused.
    const std::vector<std::string> not_a_filter = {"src", "-r"};
    // The parser is called directly, because a whole line beginning with "src" would go to the
    // legacy flags and not get here.
    auto refused = parse_jq_query(not_a_filter);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Expected jq filter expression, got: 'src'");
}

TEST(CliParsers, ScanAndWatch) {
    // The prefix is removed as often as it repeats, so "--wait=--wait=5" gives 5.
    auto scan = command_of<ScanCommand>({"scan", "--watch", "--wait=--wait=5"});
    EXPECT_EQ(scan.wait_secs, 5u);
    // Zero is a value of its own and is not treated as missing.
    EXPECT_EQ(command_of<ScanCommand>({"scan", "--watch", "--wait=0"}).wait_secs, 0u);
    auto watch = command_of<WatchCommand>({"watch", "--http", "--port", "+5200", "--replace", "a", "b"});
    EXPECT_EQ(watch.mode, WatchMode::Http);
    EXPECT_EQ(watch.port, 5200);
    EXPECT_TRUE(watch.replace);
    EXPECT_EQ(watch.roots, (Args{"a", "b"}));
    // Giving the same mode flag twice is refused like two different ones.
    EXPECT_EQ(usage_of({"watch", "--bg", "--bg"}), "`corv watch`: only one mode flag may be passed");
}

TEST(CliParsers, TreeCounts) {
    EXPECT_EQ(command_of<TreeCommand>({"tree", "--depth", "+7"}).depth, 7u);
    // A flag follows --summary, so it is not taken as the number: the summary gets its default of
    // 5 and --files is still read.
    auto summary_then_files = command_of<TreeCommand>({"tree", "--summary", "--files"});
    EXPECT_EQ(summary_then_files.summary, 5u);
    EXPECT_TRUE(summary_then_files.files);
    // The later --summary puts its default 5 in place of the 10 from --top, but top stays set.
    // With --top alone the default is 50.
    auto top_then_summary = command_of<TreeCommand>({"tree", "--top", "10", "--summary"});
    EXPECT_TRUE(top_then_summary.top);
    EXPECT_EQ(top_then_summary.summary, 5u);
    EXPECT_EQ(command_of<TreeCommand>({"tree", "--top"}).summary, 50u);
    // This is one more than the largest 64-bit number. Overflow is refused with the same message
    // as an empty value, not wrapped round or cut down.
    EXPECT_EQ(usage_of({"tree", "--depth", "18446744073709551616"}), "--depth requires a number");
    EXPECT_EQ(usage_of({"tree", "--depth", ""}), "--depth requires a number");
}

TEST(CliParsers, ValueOptionsTakeTheNextWordWhateverItIs) {
    // An option that needs a value takes the next word even if it looks like a flag, so "--depth"
    // is the root here and no depth is set.
    EXPECT_EQ(command_of<SliceCommand>({"slice", "a.ts", "--root", "--depth"}).root, "--depth");
    EXPECT_EQ(command_of<DeadCommand>({"dead", "--path", "--top"}).path, "--top");
    // An empty word is skipped when the target is looked for.
    EXPECT_EQ(command_of<SliceCommand>({"s", "", "a.ts"}).target, "a.ts");
}

TEST(CliParsers, ContextAndPrism) {
    // --file replaces the file given as a bare word, --scope collects its values, and of the two
    // sorrel flags the last one wins. --json is taken as a global flag, so the command's own field
    // stays false.
    auto context = command_of<ContextCommand>({"context", "a.ts", "--file", "b.ts", "--scope", "A", "--scope", "B",
                                               "--with-sorrel", "--no-sorrel", "--json"});
    EXPECT_EQ(context.file, "b.ts");
    EXPECT_EQ(context.scopes, (Args{"A", "B"}));
    EXPECT_TRUE(context.no_sorrel);
    EXPECT_FALSE(context.with_sorrel);
    EXPECT_FALSE(context.json);

    // Tasks keep their order and their duplicates.
    EXPECT_EQ(command_of<PrismCommand>({"prism", "-t", "auth", "-t", "core", "-t", "auth"}).tasks,
              (Args{"auth", "core", "auth"}));
    // An empty task is dropped, and a bare word is added behind the ones from --task.
    EXPECT_EQ(command_of<PrismCommand>({"prism", "--task", "", "--task", "a", "b"}).tasks, (Args{"a", "b"}));
    EXPECT_TRUE(command_of<PrismCommand>({"prism", "--no-sorrel", "--with-sorrel", "-t", "a", "-t", "b"}).use_sorrel);
}

TEST(CliParsers, FindAndOccurrences) {
    EXPECT_TRUE(command_of<FindCommand>({"find"}).queries.empty());
    // Leaving the query out is allowed, but an empty one is refused even when --symbol is there to
    // search for.
    EXPECT_EQ(usage_of({"find", "", "--symbol", "Foo"}), "Error: Query cannot be empty");
    EXPECT_TRUE(command_of<FindCommand>({"f", "x", "--slim"}).count_only);
    // The blanks around the identifier are kept. An identifier made of blanks alone is refused as
    // missing, as checked below.
    auto occurrences = command_of<OccurrencesCommand>({"occurrences", " ident ", "--root", "a", "--root", "b"});
    EXPECT_EQ(occurrences.ident, " ident ");
    EXPECT_EQ(occurrences.roots, (Args{"a", "b"}));
    EXPECT_EQ(usage_of({"occurrences", "  "}),
              "'occurrences' command requires an identifier. Usage: corv occurrences <ident>");
}

TEST(CliParsers, GraphCommands) {
    EXPECT_EQ(command_of<DeadCommand>({"d", "--top", "+5", "src"}).top, 5u);
    // The two test flags undo each other, and the last one on the line decides.
    EXPECT_FALSE(command_of<DeadCommand>({"dead", "--with-tests", "--exclude-tests"}).with_tests);
    EXPECT_TRUE(command_of<DeadCommand>({"dead", "--exclude-tests", "--with-tests"}).with_tests);
    // The first bare word is taken as the handler and the next as a root. --handler then replaces
    // "a" with "c", and "a" does not become a root.
    auto trace = command_of<TraceCommand>({"trace", "a", "b", "--handler", "c"});
    EXPECT_EQ(trace.handler, "c");
    EXPECT_EQ(trace.roots, Args{"b"});
    // The empty word is skipped, so the handler is the first word with text in it.
    auto empty_first = command_of<TraceCommand>({"trace", "", "save_file"});
    EXPECT_EQ(empty_first.handler, "save_file");
    auto events = command_of<EventsCommand>({"events", "--ghosts", "--orphan"});
    EXPECT_TRUE(events.ghosts && events.orphans);
    // Without a path on the line, the current directory is filled in.
    EXPECT_EQ(events.paths, Args{"."});
    EXPECT_TRUE(command_of<CyclesCommand>({"c", "--explain"}).explain);
    EXPECT_TRUE(command_of<PipelinesCommand>({"pipelines", "--json"}).paths == Args{"."});
}

TEST(CliParsers, SmellAndHistoryCommands) {
    testing::TempDir dir;
    dir.write("src/a.ts", "");
    // An absolute path lets the parser find the directory without a change of the working
    // directory.
    std::string src = (dir.path() / "src").string();
    // A first word that exists on disk is a root, so there is no pattern and the automatic mode is
    // on. In the next case the word names nothing on disk and becomes the pattern.
    auto auto_run = command_of<CrowdCommand>({"crowd", src});
    EXPECT_FALSE(auto_run.pattern);
    EXPECT_TRUE(auto_run.auto_mode);
    EXPECT_EQ(auto_run.roots, Args{src});
    auto seeded = command_of<CrowdCommand>({"crowd", "nosuchword", src});
    EXPECT_EQ(seeded.pattern, "nosuchword");
    EXPECT_EQ(seeded.roots, Args{src});
    // The command holds one path, so the last word replaces the earlier one.
    EXPECT_EQ(command_of<TwinsCommand>({"t", "a", "b"}).path, "b");
    // The bare word is the starting point of the comparison even when it stands behind --to.
    auto diff = command_of<DiffCommand>({"diff", "--to", "x", "main"});
    EXPECT_EQ(diff.since, "main");
    EXPECT_EQ(diff.to, "x");
    // The first word is the source map and the second the source directory.
    auto dist = command_of<DistCommand>({"dist", "dist/main.js.map", "src/"});
    EXPECT_EQ(dist.source_maps, Args{"dist/main.js.map"});
    EXPECT_EQ(dist.src, "src/");
}

TEST(CliParsers, MaintenanceCommands) {
    // An unknown flag is not refused here but kept as a root.
    auto health = command_of<HealthCommand>({"health", "-x"});
    EXPECT_EQ(health.roots, Args{"-x"});
    // No default is filled in, unlike the "." of the events and pipelines commands.
    EXPECT_TRUE(command_of<ZombieCommand>({"zombie"}).roots.empty());
    auto audit = command_of<AuditCommand>({"audit", "-t", "--limit", "5", "."});
    EXPECT_TRUE(audit.todos);
    EXPECT_EQ(audit.limit, 5u);
    EXPECT_EQ(audit.roots, Args{"."});
    // A lone "-" is a root. The path list is split at commas, trimmed, and loses its empty piece,
    // and the later --include-orphans overrules --no-orphans.
    auto env = command_of<EnvTruthCommand>({"envtruth", "-", "--paths", " k8s/ ,, deploy/ ", "--no-orphans",
                                            "--include-orphans", "--stale-threshold-days", "0"});
    EXPECT_EQ(env.roots, Args{"-"});
    EXPECT_EQ(env.paths, (Args{"k8s/", "deploy/"}));
    EXPECT_TRUE(env.include_orphans);
    EXPECT_EQ(env.stale_threshold_days, 0u);
    auto plan = command_of<PlanCommand>({"p", "-x", "--min-coupling", "2.5"});
    EXPECT_EQ(plan.targets, Args{"-x"});
    // Markdown is the default form, and --all turns it off.
    EXPECT_TRUE(plan.markdown);
    EXPECT_EQ(plan.min_coupling, 2.5);
    EXPECT_FALSE(command_of<PlanCommand>({"plan", "--all"}).markdown);
    // The value may be negative, and "-5" is not mistaken for a flag.
    auto layout = command_of<LayoutmapCommand>({"layoutmap", "--min-z", "-5", "--exclude", "a", "--exclude", "b"});
    EXPECT_EQ(layout.min_zindex, -5);
    EXPECT_EQ(layout.exclude, (Args{"a", "b"}));
    // The scope need not come first: "dead" is picked out, and the words on both sides of it stay
    // paths in their order.
    auto follow = command_of<FollowCommand>({"follow", "src", "dead", "cycles"});
    EXPECT_EQ(follow.scope, "dead");
    EXPECT_EQ(follow.paths, (Args{"src", "cycles"}));
    EXPECT_EQ(command_of<FollowCommand>({"follow"}).scope, "all");
    // --to is --handler under the name a context pack suggests; the last one wins.
    EXPECT_EQ(command_of<FollowCommand>({"follow", "trace", "--handler", "a", "--to", "b"}).handler, "b");
    EXPECT_EQ(command_of<FollowCommand>({"follow", "trace", "--to", "a", "--handler", "b"}).handler, "b");
    auto prune = command_of<PruneOldArtifactsCommand>({"prune-old-artifacts", "--keep", "0", "--apply"});
    // Keeping nothing is a valid request, so zero is accepted.
    EXPECT_EQ(prune.keep, 0u);
    // "gc" is another word for cleaning. -p takes "--force" as the project name, so force is set
    // only by the -f behind it.
    auto cache = command_of<CacheCommand>({"cache", "gc", "-p", "--force", "-f"});
    const auto& clean = std::get<CacheClean>(cache.action);
    EXPECT_EQ(clean.project, "--force");
    EXPECT_TRUE(clean.force);
    // "ls" stands for the list action, and the unknown flag after it is ignored.
    EXPECT_TRUE(std::holds_alternative<CacheList>(command_of<CacheCommand>({"cache", "ls", "--x"}).action));
}

TEST(CliNumbers, StrictUnsignedFormat) {
    // A single plus sign is allowed, and the largest 64-bit number still fits.
    EXPECT_EQ(parse_unsigned("+7"), 7u);
    EXPECT_EQ(parse_unsigned("18446744073709551615"), UINT64_MAX);
    // Blanks, a second sign, trailing letters, hexadecimal and a value one too large are refused;
    // nothing is read in part.
    for (const char* bad : {"", "+", "-", "-7", "7x", " 7", "++7", "18446744073709551616", "0x10"}) {
        EXPECT_FALSE(parse_unsigned(bad)) << bad;
    }
    // Both ends of the 32-bit range are checked: the smallest value is accepted, and one above the
    // largest is refused.
    EXPECT_EQ(parse_signed_i32("-2147483648"), INT32_MIN);
    EXPECT_FALSE(parse_signed_i32("2147483648"));
    EXPECT_FALSE(parse_signed_i32("+-1"));
    // This is the stripping behind the --wait case above: the prefix is removed until the text no
    // longer starts with it.
    EXPECT_EQ(joined_value("--wait=--wait=5", "--wait="), "5");
}

}  // namespace
}  // namespace corv::cli
