/*
 * Judges one variable at a time from its ranked sites and its reads, appending warnings in a fixed
 * order. A variable without sites can only be an orphan reference; otherwise the checks run
 * independently, so several warnings can come out together. Sites without a known age take no part
 * in the staleness checks.
 */
#include "findings/env_truth/drift_warnings.h"

#include <algorithm>

#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

namespace {

using Kind = EnvValueState::Kind;

bool is_plain(const EnvSource& source) { return source.value_present.kind == Kind::Plain; }

bool is_sealed(EnvSourceKind kind) {
    return kind == EnvSourceKind::SealedSecret || kind == EnvSourceKind::ExternalSecret ||
           kind == EnvSourceKind::SopsFile;
}

// The younger age when it is at least `threshold` days younger than `older`.
bool fresher_by(std::uint32_t older, std::uint32_t younger, std::uint32_t threshold) {
    // The order test must come first, because the unsigned difference would wrap if `younger` were
    // larger. With a threshold of 7, ages 30 and 23 pass, while 30 and 24 do not.
    return younger < older && older - younger >= threshold;
}

}  // namespace

std::vector<EnvTruthWarning> evaluate_drift_warnings(std::string_view name, const std::vector<EnvSource>& sources,
                                                     const std::vector<EnvReadSite>& reads, bool contracts,
                                                     std::uint32_t stale_threshold_days) {
    std::vector<EnvTruthWarning> warnings;
    // Returning here also guarantees that sources.front() below has an element.
    if (sources.empty()) {
        if (reads.empty()) return warnings;
        OrphanCodeReference orphan;
        for (const EnvReadSite& read : reads) orphan.read_sites.push_back(read.file);
        warnings.emplace_back(std::move(orphan));
        return warnings;
    }

    std::vector<const EnvSource*> plain;
    for (const EnvSource& source : sources) {
        if (is_plain(source)) plain.push_back(&source);
    }
    // Comparing with the first value is enough, as values that all equal it equal each other. With
    // no plain source the predicate never runs, so front() is not called on an empty vector.
    const bool mismatch = std::ranges::any_of(plain, [&](const EnvSource* source) {
        return source->value_present.detail != plain.front()->value_present.detail;
    });
    if (mismatch) {
        MultiSourceValueMismatch warning;
        // Lists all plain sources, including those that agree with one another.
        for (const EnvSource* source : plain) warning.sources.push_back(source->path);
        warnings.emplace_back(std::move(warning));
    }

    if (contracts && reads.empty() && !is_reserved_env_name(name)) {
        OrphanDeclaration warning;
        for (const EnvSource& source : sources) warning.sources.push_back(source.path);
        warnings.emplace_back(std::move(warning));
    }

    const EnvSource& winner = sources.front();
    if (sources.size() >= 2 && winner.mtime_age_days) {
        const std::uint32_t winner_age = *winner.mtime_age_days;
        const EnvSource& runner_up = sources[1];
        // Only the runner-up is compared here; a fresher source further down gives no such
        // warning.
        if (runner_up.mtime_age_days && fresher_by(winner_age, *runner_up.mtime_age_days, stale_threshold_days)) {
            warnings.emplace_back(
                StaleOverridesFresh{winner.path, runner_up.path, winner_age - *runner_up.mtime_age_days});
        }
        if (is_sealed(winner.kind)) {
            // This search covers every source below the winner and takes the first fit in rank
            // order. A sealed winner aged 40 days over a plain runner-up aged 10, with threshold
            // 7, yields both this warning and the one above.
            const auto fresher_plain = std::find_if(sources.begin() + 1, sources.end(), [&](const EnvSource& source) {
                return is_plain(source) && source.mtime_age_days &&
                       fresher_by(winner_age, *source.mtime_age_days, stale_threshold_days);
            });
            if (fresher_plain != sources.end()) {
                warnings.emplace_back(SealedSecretSuspectedStale{winner.path, winner_age, *fresher_plain->mtime_age_days});
            }
        }
    }

    // One warning per encrypted source, whatever its rank or age.
    for (const EnvSource& source : sources) {
        if (source.value_present.kind == Kind::Encrypted) warnings.emplace_back(EncryptedDecodeBlocked{source.path});
    }
    return warnings;
}

}  // namespace corv::analyzer::findings
