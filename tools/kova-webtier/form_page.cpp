// The form page and its script.
#include "form_page.h"

#include "url_text.h"

namespace kova::webtier {
namespace {

// Numbers only come into the script from outside it; everything else is fixed text.
constexpr const char* kScript = R"(
(function (settings) {
  'use strict';
  // Synchronous, so that the tool has the record before the client's script returns.
  function record(fields) {
    var request = new XMLHttpRequest();
    request.open('POST', '/record', false);
    request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
    try { request.send(new URLSearchParams(fields).toString()); } catch (e) { /* tool gone */ }
  }

  // Only a caller's text run as script would touch these.
  var sentinel = 'intact';
  Object.defineProperty(window, 'kovaSentinel', {
    get: function () { return sentinel; },
    set: function (value) { sentinel = String(value); record({event: 'sentinel', value: sentinel}); }
  });
  ['alert', 'confirm', 'prompt'].forEach(function (name) {
    window[name] = function (message) { window.kovaSentinel = name + ' ' + message; };
  });

  function CharType(v) { this.v = String(v); }
  CharType.prototype.toString = function () { return this.v; };
  window.CharType = CharType;

  function field(id) {
    var element = /^[0-9]+$/.test(String(id)) ? document.getElementById('arid' + id) : null;
    if (!element) { throw new Error('no field ' + id); }
    return {
      S: function (value) {
        var text = value instanceof CharType ? value.v : String(value);
        element.textContent = text;
        record({event: 'written', field: String(id), text: text});
      }
    };
  }
  // F stays undefined for the first lookups, as on a form whose scripts are still loading.
  var missingLeft = settings.missing;
  Object.defineProperty(window, 'F', {
    get: function () {
      if (missingLeft > 0) { --missingLeft; record({event: 'missing'}); return undefined; }
      return field;
    }
  });

  Array.prototype.forEach.call(document.querySelectorAll('input[type=checkbox]'), function (box) {
    box.addEventListener('change', function () {
      var index = Array.prototype.indexOf.call(document.getElementsByName(box.name), box);
      record({event: 'ticked', name: box.name, index: String(index),
              checked: box.checked ? 'on' : 'off'});
    });
  });

  if (settings.hang && settings.load === settings.loads) {
    window.addEventListener('load', function () {
      setTimeout(function () { for (;;) { /* a page that never answers again */ } }, 0);
    });
  }
  if (settings.load < settings.loads) {
    window.addEventListener('load', function () {
      setTimeout(function () { location.replace('?load=' + (settings.load + 1)); },
                 settings.reloadDelay);
    });
  }
}))";

// Builds one table row for each configured field, in the order of m_fields; no fields give an
// empty string. The cells start empty and are filled by the script's S.
std::string FieldRows(const CWebTierConfig& config) {
    std::string rows;
    for (const auto& [fieldId, label] : config.m_fields) {
        // The "arid" prefix must match the one the script's field function looks up. That function
        // accepts only ids made of digits, so F throws for any other id even though its row is on
        // the page.
        rows += "<tr><th>" + EscapeHtml(label) + "</th><td><div class=\"field\" id=\"arid" +
                EscapeHtml(fieldId) + "\"></div></td></tr>\n";
    }
    return rows;
}

std::string CheckboxGroups(const CWebTierConfig& config) {
    std::string groups;
    for (const auto& [suffix, label] : config.m_checkboxes) {
        // Boxes with the same suffix share a name and so form a group. The script reports a box by
        // its position among the elements of that name, so the order of the configuration decides
        // the index.
        groups += "<p><label><input type=\"checkbox\" name=\"RCGroup" + EscapeHtml(suffix) +
                  "\" value=\"1\"> " + EscapeHtml(label) + "</label></p>\n";
    }
    return groups;
}

}  // namespace

std::string FormPage(const CWebTierConfig& config, const std::string& server,
                     const std::string& form, int load) {
    const std::string settings = "({load: " + std::to_string(load) +
                                 ", loads: " + std::to_string(config.m_nReloads) +
                                 ", reloadDelay: " + std::to_string(config.m_nReloadDelayMs) +
                                 ", missing: " + std::to_string(config.m_nMissingLookups) +
                                 ", hang: " + (config.m_bHang ? "true" : "false") + "});\n";
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(form) +
           "</title></head>\n<body>\n<h1>" + EscapeHtml(form) + "</h1>\n<p id=\"server\">" +
           EscapeHtml(server) + "</p>\n<p id=\"load\">Load " + std::to_string(load) + " of " +
           std::to_string(config.m_nReloads) +
           "</p>\n<iframe id=\"toolbar\" src=\"frame\"></iframe>\n<table>\n" + FieldRows(config) +
           "</table>\n" + CheckboxGroups(config) + "<script>" + kScript + settings +
           "</script>\n</body></html>\n";
}

}  // namespace kova::webtier
