#include "model/save_rule.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/field_values.h"
#include "model/layout.h"

namespace tarn {
namespace {

// More fields than a game that moves on changes between a read and a save.
constexpr std::size_t kOtherGameFields = 8;

// A field's values in every copy: the model's copies, and for a statistic its mirror byte in
// `image` (when there is none, the mirror is the statistic, as every save writes it).
using Copies = std::array<std::uint32_t, 2>;

bool hasMirror(const FieldRef& field) { return field.entry->value == FieldValue::stat; }

std::size_t mirrorOffset(const FieldRef& field) {
  return layout::characterBlock(field.member) + layout::kStatsMirrorOffset + field.entry->element;
}

Copies copiesOf(const SaveStateModel& model, const FieldRef& field,
                const SaveStateImage* image = nullptr) {
  Copies copies{};
  for (std::size_t copy = 0; copy < field.entry->copies; ++copy) {
    withFieldValue(model, field, copy, [&](const auto& value) { copies[copy] = value; });
  }
  if (hasMirror(field)) {
    copies[1] = image ? (*image)[mirrorOffset(field)] : copies[0];
  }
  return copies;
}

void setCopies(SaveStateModel& model, const FieldRef& field, const SaveStateModel& from) {
  for (std::size_t copy = 0; copy < field.entry->copies; ++copy) {
    withFieldValue(from, field, copy, [&](const auto& value) {
      withFieldValue(model, field, copy, [&](auto& into) { into = value; });
    });
  }
}

}  // namespace

SaveMerge mergeForSave(const LastRead& base, const SaveStateModel& player,
                       const SaveStateImage& now) {
  SaveMerge merge;
  merge.merged = base.stored;
  decodeSaveState(now, merge.merged);
  const SaveStateModel nowModel = merge.merged;
  forEachField([&](const FieldRef& field) {
    // The player cannot set a mirror apart from its statistic: only the model's copies count.
    const bool byPlayer = copiesOf(player, field) != copiesOf(base.stored, field);
    const bool byOther =
        copiesOf(nowModel, field, &now) != copiesOf(base.stored, field, &base.fields);
    if (byPlayer) {
      merge.written.push_back(field);
      setCopies(merge.merged, field, player);
      if (byOther && copiesOf(nowModel, field, &now) != copiesOf(player, field)) {
        merge.conflicts.push_back(field);
      }
    } else if (byOther) {
      merge.theirs.push_back(field);
    }
  });
  return merge;
}

bool changedAsAWhole(const LastRead& base, const SaveStateImage& now) {
  return mergeForSave(base, base.stored, now).theirs.size() >= kOtherGameFields;
}

void copyFieldBytes(const std::vector<FieldRef>& fields, const SaveStateImage& from,
                    SaveStateImage& into) {
  for (const FieldRef& field : fields) {
    const std::size_t first = fieldOffset(field);
    const std::size_t length = field.entry->width * field.entry->copies;
    for (std::size_t at = first; at < first + length; ++at) {
      into[at] = from[at];
    }
    if (hasMirror(field)) {
      into[mirrorOffset(field)] = from[mirrorOffset(field)];
    }
  }
}

void rebaseOnto(const SaveStateImage& now, LastRead& base, SaveStateModel& player) {
  const SaveMerge merge = mergeForSave(base, player, now);
  SaveStateImage baseImage = now;
  copyFieldBytes(merge.written, base.fields, baseImage);
  SaveStateModel baseModel = merge.merged;
  for (const FieldRef& field : merge.written) {
    setCopies(baseModel, field, base.stored);
  }
  base.fields = baseImage;
  base.stored = baseModel;
  player = merge.merged;
}

}  // namespace tarn
