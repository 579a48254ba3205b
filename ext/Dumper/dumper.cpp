// The value dumper: Data::Dumper::Dumpxs writes each value as a statement
// that rebuilds it, naming repeated references by the expression that
// reached them first.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/op_sub.h"
#include "core/callsub.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ext/Dumper/dumper_text.h"
#include "ops/pp_block.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Nesting deeper than this dies instead of running out of native stack
// (a structure that contains itself and is dumped without a seen table
// ends here too).
constexpr int32_t DUMPER_DEPTH_LIMIT = 3000;

struct dump_state {
  HV* seen = nullptr;
  int32_t indent = 2;
  int32_t purity = 0;
  bool deepcopy = false;
  bool quotekeys = true;
  std::string pad, xpad, sep, freezer, toaster, bless;
  std::string apad;  // alignment prefix of nested lines, as it stands now
  int32_t level = 0;
  int32_t depth = 0;
  std::vector<std::string> postav;  // fix-up statements of the current value
};

std::string spaces(size_t n) { return std::string(n, ' '); }

// "0x" and the value's address.
std::string identity_of(const SV* sv) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", reinterpret_cast<unsigned long>(sv));
  return buf;
}

std::string string_form(SV* sv) {
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  return std::string(text, static_cast<size_t>(len));
}

bool starts_with(const std::string& s, char c) { return !s.empty() && s[0] == c; }

bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A name that ends in a glob slot ("*::foo{HASH}") needs "->" before a
// subscript.
bool is_glob_slot_name(const std::string& s) {
  return starts_with(s, '*') && s.size() >= 8 &&
         (ends_with(s, "{SCALAR}") || ends_with(s, "{ARRAY}") || ends_with(s, "{HASH}"));
}

// The name of the scalar a reference named N refers to: ${N}.
std::string scalar_deref_name(const std::string& name) { return "${" + name + "}"; }

bool is_scalar_deref_name(const std::string& s) {
  return s.size() >= 3 && s.compare(0, 2, "${") == 0 && s.back() == '}';
}

// The stem of element names: N with "->" unless it already ends in a
// subscript (a scalar dereference's closing brace is none).
std::string element_stem(const std::string& name) {
  std::string stem = name;
  if (!name.empty() &&
      ((name.back() != ']' && name.back() != '}') || is_scalar_deref_name(name)))
    stem += "->";
  return stem;
}

// Appends the opening of an array or hash reached by name: "(" for a
// listed name ("@x", "%x"), else the bracket. Returns the stem of the
// element names: "$x" for a listed name, else element_stem.
std::string open_container(std::string& out, const std::string& name, bool listed, char bracket) {
  if (listed) {
    out += '(';
    return std::string("$").append(name, 1);
  }
  out += bracket;
  return element_stem(name);
}

// The seen-table entry for an identity: null when there is none (or it
// is not a reference to an array), else the array.
AV* seen_entry(dump_state& st, const std::string& id) {
  if (!st.seen) return nullptr;
  SV** slot = hv_fetch_bytes(st.seen, id.data(), static_cast<int32_t>(id.size()), false);
  if (!slot || !*slot) return nullptr;
  SV* entry = *slot;
  if (sv_magical(entry)) mg_run_get(entry);
  if (!(entry->FLAGS & ROK)) return nullptr;
  SV* target = sv_RV(entry);
  return sv_kind(target) == SVt_PVAV ? static_cast<AV*>(target) : nullptr;
}

// The recorded name of an entry, or null when element 0 is missing.
SV* seen_name(AV* entry) {
  SV** slot = av_fetch_index(entry, 0, false);
  return slot && *slot ? *slot : nullptr;
}

// Records the value under the name; the entry holds a count on held.
void seen_record(dump_state& st, const std::string& id, const std::string& name, SV* held) {
  if (!st.seen) return;
  AV* entry = av_create();
  SV* namesv = sv_create(0);
  sv_set_bytes(namesv, name.data(), name.size());
  av_append(entry, namesv);
  ++held->REFCNT;
  av_append(entry, held);
  hv_store_bytes(st.seen, id.data(), static_cast<int32_t>(id.size()), sv_reference_taking(entry), 0);
}

void seen_forget(dump_state& st, const std::string& id) {
  if (st.seen)
    hv_delete_bytes(st.seen, id.data(), static_cast<int32_t>(id.size()), HV_DELETE_DISCARD);
}

SV* eval_error_value() { return sv_gv(TN_eval_error_glob)->GP->SV; }

// Calls the freezer method on the object value; its result (a new
// temporary), or val itself when the call died.
SV* run_freezer(dump_state& st, SV* val) {
  scope_enter();
  save_int_slot(&TN_temps_watermark);
  TN_temps_watermark = TN_temps_top;
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  mark_push(TN_argstack_top);
  argstack_push(val);
  const int32_t count = call_method_on_level(SR_CALLBACK, st.freezer.c_str(), callf::SCALAR | callf::EVAL);
  SV* result = count > 0 ? sv_new_copy(*TN_argstack_top) : nullptr;
  TN_argstack_top -= count;
  SV* error = eval_error_value();
  const bool failed = error && sv_to_truth(error);
  if (failed) warn_message("WARNING(Freezer method call failed): %_", error);
  if (TN_temps_top > TN_temps_watermark) release_temps();
  scope_exit();
  if (failed || !result) {
    if (result) sv_release(result);
    return val;
  }
  return sv_make_temp(result);
}

void dump_value(SV* val, std::string& out, const std::string& name, dump_state& st);

void dump_array(AV* av, std::string& out, const std::string& name, const std::string& ipad,
                dump_state& st) {
  const bool listed = starts_with(name, '@');
  std::string stem = open_container(out, name, listed, '[');
  if (is_glob_slot_name(stem)) stem += "->";
  stem += '[';
  const std::string totpad = st.sep + st.pad + st.apad;
  const int32_t last = av_last_index(av);
  for (int32_t k = 0; k <= last; ++k) {
    SV** slot = av_fetch_index(av, k, false);
    SV* elem = slot && *slot ? *slot : &TN_sv_undef;
    const std::string index = std::to_string(k);
    if (st.indent >= 3) {
      out += totpad;
      out += ipad;
      out += '#';
      out += index;
    }
    out += totpad;
    out += ipad;
    dump_value(elem, out, stem + index + "]", st);
    if (k < last) out += ',';
  }
  if (last >= 0) {
    out += totpad;
    dumper_repeat_append(out, st.xpad, st.level - 1);
  }
  out += listed ? ')' : ']';
}

void dump_hash(HV* hv, std::string& out, const std::string& name, const std::string& ipad,
               dump_state& st) {
  const bool listed = starts_with(name, '%');
  std::string stem = open_container(out, name, listed, '{');
  if (is_glob_slot_name(name)) stem += "->";
  stem += '{';
  const std::string totpad = st.sep + st.pad + st.apad;
  bool any = false;
  hv_iter_start(hv);
  while (hash_entry* entry = hv_iter_advance(hv)) {
    int32_t klen = 0;
    const char* key = hv_iter_key_text(entry, &klen);
    std::string keytext;
    if (st.quotekeys || dumper_name_needs_quotes(key, static_cast<size_t>(klen))) {
      keytext += '\'';
      dumper_copy_escaped(keytext, key, static_cast<size_t>(klen));
      keytext += '\'';
    } else {
      keytext.assign(key, static_cast<size_t>(klen));
    }
    SV* value = hv_iter_entry_value(hv, entry);
    if (any) out += ',';
    any = true;
    out += totpad;
    out += ipad;
    out += keytext;
    out += " => ";
    const std::string saved_apad = st.apad;
    if (st.indent >= 2) st.apad += spaces(keytext.size() + 4);
    dump_value(value ? value : &TN_sv_undef, out, stem + keytext + "}", st);
    st.apad = saved_apad;
  }
  if (any) {
    out += totpad;
    dumper_repeat_append(out, st.xpad, st.level - 1);
  }
  out += listed ? ')' : '}';
}

// A reference: its referent by kind, or by name when already seen.
void dump_reference(SV* val, std::string& out, const std::string& name, dump_state& st) {
  SV* ref = sv_RV(val);
  if ((ref->FLAGS & OBJECT) && !st.freezer.empty()) {
    val = run_freezer(st, val);
    if (sv_magical(val)) mg_run_get(val);
    if (!(val->FLAGS & ROK)) {
      dump_value(val, out, name, st);
      return;
    }
    ref = sv_RV(val);
  }
  const std::string id = identity_of(ref);
  std::string package;
  const bool blessed = (ref->FLAGS & OBJECT) && sv_STASH(ref);
  if (blessed && sv_hv(sv_STASH(ref))->NAME) package = sv_hv(sv_STASH(ref))->NAME;

  if (AV* entry = seen_entry(st, id)) {
    SV* recorded = seen_name(entry);
    if (!recorded) {
      warn_message("ref name not found for %s", id.c_str());
      return;
    }
    const std::string other = string_form(recorded);
    if (other.empty()) {
      // Reached first through a reference without a name: no expression
      // names it.
      out += "undef";
      return;
    }
    if (st.purity && st.level > 0) {
      const uint32_t kind = sv_kind(ref);
      if (kind == SVt_PVHV)
        out += "{}";
      else if (kind == SVt_PVAV)
        out += "[]";
      else if (!out.empty() && out.back() == '\\')
        out += "do{my $o}";  // after a backslash: a scalar the fix-up can assign to
      else
        out += "''";
      st.postav.push_back(name + " = " + other);
    } else if (starts_with(name, '@') || starts_with(name, '%')) {
      if (other.size() >= 2 && other[0] == '\\' && other[1] == name[0]) {
        out.append(other, 1, std::string::npos);
      } else {
        out += name[0];
        out += '{';
        out += other;
        out += '}';
      }
    } else {
      out += other;
    }
    return;
  }

  if (starts_with(name, '@') || starts_with(name, '%'))
    seen_record(st, id, "\\" + name, val);
  else if (sv_kind(ref) == SVt_PVCV && starts_with(name, '*'))
    seen_record(st, id, "\\&" + name, val);
  else
    seen_record(st, id, name, val);

  ++st.level;
  std::string ipad;
  dumper_repeat_append(ipad, st.xpad, st.level);
  const std::string saved_apad = st.apad;
  if (blessed) {
    out += st.bless;
    out += "( ";
    if (st.indent >= 2) st.apad += spaces(st.bless.size() + 2);
  }
  const uint32_t kind = sv_kind(ref);
  if (kind <= SVt_PVBM || kind == SVt_PVGV) {
    // A reference held in the referent is named by dereferencing this one,
    // so that its fix-ups assign through it; a plain referent, recorded
    // above under this name, goes without one.
    const std::string inner = (ref->FLAGS & ROK) ? scalar_deref_name(name) : std::string();
    if (blessed && kind != SVt_PVGV) {
      out += "do{\\(my $o = ";
      dump_value(ref, out, inner, st);
      out += ")}";
    } else {
      out += '\\';
      dump_value(ref, out, inner, st);
    }
  } else if (kind == SVt_PVAV) {
    dump_array(static_cast<AV*>(ref), out, name, ipad, st);
  } else if (kind == SVt_PVHV) {
    dump_hash(static_cast<HV*>(ref), out, name, ipad, st);
  } else if (kind == SVt_PVCV) {
    out += "sub { \"DUMMY\" }";
    if (st.purity) warn_message("Encountered CODE ref, using dummy placeholder");
  } else {
    warn_message("cannot handle ref type %ld", static_cast<long>(kind));
  }
  if (blessed) {
    st.apad = saved_apad;
    out += ", '";
    out += package;
    out += "' )";
    if (!st.toaster.empty()) {
      out += "->";
      out += st.toaster;
      out += "()";
    }
  }
  --st.level;
  if (st.deepcopy) seen_forget(st, id);
}

// A glob: *name (quoted when it must be), with fix-ups for its slots in
// purity mode.
void dump_glob(GV* gv, std::string& out, dump_state& st) {
  std::string gname = string_form(gv);
  if (starts_with(gname, '*')) gname.erase(0, 1);
  if (gname.size() >= 6 && gname.compare(0, 6, "main::") == 0) gname.erase(0, 4);
  std::string text;
  if (dumper_name_needs_quotes(gname.data(), gname.size())) {
    text = "*{'";
    dumper_copy_escaped(text, gname.data(), gname.size());
    text += "'}";
  } else {
    text = "*" + gname;
  }
  out += text;
  if (!st.purity) return;
  GP* gp = sv_gv(gv)->GP;
  if (!gp) return;
  struct slot_row {
    SV* value;
    const char* suffix;
  };
  const slot_row rows[] = {{gp->SV, "{SCALAR}"}, {gp->AV, "{ARRAY}"}, {gp->HV, "{HASH}"}};
  for (const slot_row& row : rows) {
    if (!row.value) continue;
    // The slot's own statement goes before the fix-ups its value needs.
    const size_t position = st.postav.size();
    std::string statement = text + " = ";
    const int32_t saved_level = st.level;
    const std::string saved_apad = st.apad;
    st.level = 0;
    st.apad = st.indent >= 2 ? spaces(statement.size()) : std::string();
    SV* ref = sv_make_temp(sv_reference_to(row.value));
    dump_value(ref, statement, text + row.suffix, st);
    st.level = saved_level;
    st.apad = saved_apad;
    st.postav.insert(st.postav.begin() + static_cast<std::ptrdiff_t>(position), statement);
  }
}

void dump_plain(SV* val, std::string& out, const std::string& name, dump_state& st) {
  std::string id;
  if (!name.empty() && st.seen) {
    id = identity_of(val);
    if (AV* entry = seen_entry(st, id)) {
      if (SV* recorded = seen_name(entry)) {
        // The recorded name is an expression giving a reference to the
        // value: dereference it, so the text rebuilds the value itself.
        out += "${";
        out += string_form(recorded);
        out += '}';
        return;
      }
    } else {
      seen_record(st, id, "\\" + name, val);
    }
  }
  if (val->FLAGS & IOK) {
    out += std::to_string(sv_IV(val));
    return;
  }
  if (sv_kind(val) == SVt_PVGV) {
    dump_glob(static_cast<GV*>(val), out, st);
  } else {
    int32_t len = 0;
    const char* text = sv_string_of(val, &len);
    out += '\'';
    dumper_copy_escaped(out, text, static_cast<size_t>(len));
    out += '\'';
  }
  if (st.deepcopy && !id.empty()) seen_forget(st, id);
}

void dump_value(SV* val, std::string& out, const std::string& name, dump_state& st) {
  if (++st.depth > DUMPER_DEPTH_LIMIT)
    fatal_error("Data::Dumper nested too deeply (more than %d levels)", DUMPER_DEPTH_LIMIT);
  if (sv_magical(val) && (val->FLAGS & GMG)) mg_run_get(val);
  if (val == &TN_sv_undef || (!sv_defined_bits(val) && sv_kind(val) != SVt_PVGV)) {
    out += "undef";
  } else if (val->FLAGS & ROK) {
    dump_reference(val, out, name, st);
  } else {
    dump_plain(val, out, name, st);
  }
  --st.depth;
}

// ---- The configuration ----

SV* config_entry(HV* hv, const char* key) {
  SV** slot = hv_fetch_bytes(hv, key, static_cast<int32_t>(std::strlen(key)), false);
  if (!slot || !*slot) return nullptr;
  if (sv_magical(*slot)) mg_run_get(*slot);
  return *slot;
}

// The referent of an entry holding a reference to a value of the kind.
SV* config_referent(HV* hv, const char* key, uint32_t kind) {
  SV* sv = config_entry(hv, key);
  if (!sv || !(sv->FLAGS & ROK)) return nullptr;
  SV* target = sv_RV(sv);
  return sv_kind(target) == kind ? target : nullptr;
}

std::string config_text(HV* hv, const char* key) {
  SV* sv = config_entry(hv, key);
  if (!sv || !sv_defined_bits(sv)) return std::string();
  return string_form(sv);
}

int32_t config_integer(HV* hv, const char* key, int32_t absent) {
  SV* sv = config_entry(hv, key);
  if (!sv) return absent;
  return sv_defined_bits(sv) ? sv_integer_of(sv) : 0;
}

bool config_truth(HV* hv, const char* key, bool absent) {
  SV* sv = config_entry(hv, key);
  if (!sv) return absent;
  return sv_to_truth(sv);
}

// The statement's name for value i: the given name adjusted to the
// value's kind, or "$" + varname + (i + 1).
std::string statement_name(AV* names, int32_t i, SV* val, const std::string& varname) {
  SV* given = nullptr;
  if (names) {
    SV** slot = av_fetch_index(names, i, true);
    given = slot ? *slot : nullptr;
    if (given && sv_magical(given)) mg_run_get(given);
  }
  if (!given || !sv_defined_bits(given)) return "$" + varname + std::to_string(i + 1);
  std::string name = string_form(given);
  if (starts_with(name, '*')) {
    char sigil = '$';
    if (val->FLAGS & ROK) {
      const uint32_t kind = sv_kind(sv_RV(val));
      sigil = kind == SVt_PVAV ? '@' : kind == SVt_PVHV ? '%' : kind == SVt_PVCV ? '*' : '$';
    }
    name[0] = sigil;
  } else if (!starts_with(name, '$')) {
    name.insert(0, 1, '$');
  }
  return name;
}

SV* new_text_value(const std::string& text) {
  SV* sv = sv_create(0);
  sv_set_bytes(sv, text.data(), text.size());
  return sv;
}

// Calls PACKAGE->new(values, names) and returns a temporary copy of its
// result.
SV* configuration_from_new(SV* package, SV* values, SV* names) {
  scope_enter();
  save_int_slot(&TN_temps_watermark);
  TN_temps_watermark = TN_temps_top;
  TN_argstack_top = argstack_room(TN_argstack_top, 3);
  mark_push(TN_argstack_top);
  argstack_push(package);
  argstack_push(sv_temp_copy(values));
  argstack_push(sv_temp_copy(names));
  const int32_t count = call_method_on_level(SR_CALLBACK, "new", callf::SCALAR);
  SV* result = count > 0 ? sv_new_copy(*TN_argstack_top) : sv_create(0);
  TN_argstack_top -= count;
  if (TN_temps_top > TN_temps_watermark) release_temps();
  scope_exit();
  return sv_make_temp(result);
}

void xs_dumpxs(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 1) xs_usage(cv, "href, ...");
  const bool want_list = pp_want_of_sub_call() == CXW_LIST;
  SV* href = xs_arg(f, 0);
  if (sv_magical(href)) mg_run_get(href);
  if (!(href->FLAGS & ROK)) {
    if (f.items != 3) xs_usage(cv, "PACKAGE, VAL_ARY_REF, NAME_ARY_REF");
    href = configuration_from_new(href, xs_arg(f, 1), xs_arg(f, 2));
  }
  if (!(href->FLAGS & ROK) || sv_kind(sv_RV(href)) != SVt_PVHV)
    fatal_error("Call to new() method failed to return HASH ref");
  HV* config = static_cast<HV*>(sv_RV(href));

  dump_state st;
  st.seen = static_cast<HV*>(config_referent(config, "seen", SVt_PVHV));
  AV* todump = static_cast<AV*>(config_referent(config, "todump", SVt_PVAV));
  AV* names = static_cast<AV*>(config_referent(config, "names", SVt_PVAV));
  st.indent = config_integer(config, "indent", 2);
  st.purity = config_integer(config, "purity", 0);
  const bool terse = config_truth(config, "terse", false);
  config_truth(config, "useqq", false);  // read; it changes nothing here
  st.pad = config_text(config, "pad");
  st.xpad = config_text(config, "xpad");
  const std::string base_apad = config_text(config, "apad");
  st.sep = config_text(config, "sep");
  const std::string varname = config_text(config, "varname");
  st.freezer = config_text(config, "freezer");
  st.toaster = config_text(config, "toaster");
  st.deepcopy = config_truth(config, "deepcopy", false);
  st.quotekeys = config_truth(config, "quotekeys", true);
  st.bless = config_text(config, "bless");

  std::vector<std::string> results;
  std::string all;
  const int32_t last = todump ? av_last_index(todump) : -1;
  for (int32_t i = 0; i <= last; ++i) {
    SV** slot = av_fetch_index(todump, i, false);
    SV* val = slot && *slot ? *slot : &TN_sv_undef;
    st.postav.clear();
    const std::string name = statement_name(names, i, val, varname);
    st.apad = base_apad;
    if (st.indent >= 2) st.apad += spaces(name.size() + 3);
    st.level = 0;
    std::string text;
    dump_value(val, text, name, st);
    if (!(terse && st.postav.empty())) text = name + " = " + text + ";";
    std::string statement = st.pad + text + st.sep;
    if (!st.postav.empty()) {
      statement += st.pad;
      for (size_t k = 0; k < st.postav.size(); ++k) {
        statement += st.postav[k];
        if (k + 1 < st.postav.size()) statement += ";" + st.sep + st.pad;
      }
      statement += ";" + st.sep;
    }
    if (want_list)
      results.push_back(std::move(statement));
    else
      all += statement;
  }

  if (!want_list) {
    xs_arg(f, 0) = sv_make_temp(new_text_value(all));
    xs_return(f, 1);
    return;
  }
  const int32_t n = static_cast<int32_t>(results.size());
  TN_argstack_top = argstack_room(TN_argstack_top, n);
  for (int32_t i = 0; i < n; ++i) xs_arg(f, i) = sv_make_temp(new_text_value(results[i]));
  xs_return(f, n);
}

}  // namespace

void boot_Data_Dumper(CV*) {
  xs_frame f = xs_enter();
  xs_version_check(f, "2.09");
  CV* dumpxs = xsub_register("Data::Dumper::Dumpxs", xs_dumpxs, "Dumper");
  sv_set_text(dumpxs, "$;$$");
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}
