// The sheet in the browser: every user action is posted, with the session's token, to
// /sheet/event one after the other; the server answers with the view as it then stands,
// which replaces the old one (the focus and caret kept, or moved where the page asks).
// While the server is busy (reading users) the view is fetched again until it is free.
(function () {
  'use strict';
  var view = document.getElementById('view');
  var meta = document.querySelector('meta[name="tovik-csrf"]');
  if (!view || !meta) return;
  var csrf = meta.getAttribute('content');
  var queue = [];
  var inFlight = false;

  function post(url, fields) {
    var body = new URLSearchParams();
    Object.keys(fields || {}).forEach(function (k) { body.set(k, fields[k]); });
    body.set('csrf', csrf);
    body.set('js', '1');
    return fetch(url, {method: 'POST', body: body, credentials: 'same-origin',
                       headers: {'X-CSRF-Token': csrf}});
  }

  function answered(response) {
    if (!response.ok) {
      location.reload();  // the session ended: the login page
      return Promise.reject(response.status);
    }
    return response.text();
  }

  function send(fields) {
    if (fields['do'] === 'type' || fields['do'] === 'filter') {
      for (var i = 0; i < queue.length; i++) {
        var q = queue[i];
        if (q['do'] === fields['do'] && q.dialog === fields.dialog && q.id === fields.id) {
          queue[i] = fields;
          return;
        }
      }
    }
    queue.push(fields);
    pump();
  }

  function pump() {
    if (inFlight || queue.length === 0) return;
    inFlight = true;
    post('/sheet/event', queue.shift()).then(answered).then(function (html) {
      inFlight = false;
      if (queue.length === 0) apply(html);
      pump();
    }, function () { inFlight = false; });
  }

  function poll() {
    if (inFlight || queue.length) return;
    fetch('/sheet/view', {credentials: 'same-origin'}).then(answered).then(function (html) {
      if (!inFlight && queue.length === 0) apply(html);
    }, function () {});
  }

  function settle() {
    view.querySelectorAll('[data-mixed]').forEach(function (e) { e.indeterminate = true; });
    var state = document.getElementById('view-state');
    if (state && state.getAttribute('data-busy') === '1') setTimeout(poll, 250);
    return state ? state.getAttribute('data-focus') : '';
  }

  function apply(html) {
    var active = document.activeElement;
    var activeId = active && view.contains(active) ? active.id : '';
    var caret = null;
    try {
      if (active && typeof active.selectionStart === 'number')
        caret = [active.selectionStart, active.selectionEnd];
    } catch (e) { caret = null; }
    view.innerHTML = html;
    var wanted = settle();
    var target = wanted ? document.getElementById(wanted) : null;
    if (!target && activeId) {
      target = document.getElementById(activeId);
      if (target && caret && typeof target.setSelectionRange === 'function') {
        try { target.focus(); target.setSelectionRange(caret[0], caret[1]); return; } catch (e) {}
      }
    }
    if (target) target.focus();
  }

  function dialogOf(el) {
    var d = el.closest('[data-dialog]');
    return d ? d.getAttribute('data-dialog') : '';
  }

  function controlEvent(el, what, value) {
    var fields = {dialog: dialogOf(el), 'do': what, id: el.getAttribute('data-id')};
    if (value !== undefined) fields.value = value;
    return fields;
  }

  view.addEventListener('input', function (e) {
    var t = e.target, kind = t.getAttribute('data-kind');
    if (kind === 'edit' || kind === 'combo') send(controlEvent(t, 'type', t.value));
    else if (kind === 'filter') send(controlEvent(t, 'filter', t.value));
  });

  view.addEventListener('change', function (e) {
    var t = e.target, kind = t.getAttribute('data-kind');
    if (kind === 'check' || kind === 'radio') {
      send(controlEvent(t, 'click'));
    } else if (kind === 'dropdown') {
      send(controlEvent(t, 'select', t.value));
    } else if (kind === 'combo' && t.list) {
      var options = Array.prototype.slice.call(t.list.options);
      for (var i = 0; i < options.length; i++)
        if (options[i].value === t.value) { send(controlEvent(t, 'select', String(i))); break; }
    }
  });

  function rowEvent(row, e, byKey) {
    var grid = row.closest('[data-kind="list"]');
    if (!grid || grid.getAttribute('aria-disabled') === 'true') return;
    var fields = controlEvent(grid, 'row', row.getAttribute('data-row'));
    fields.ctrl = e.ctrlKey || e.metaKey ? '1' : '0';
    fields.shift = e.shiftKey ? '1' : '0';
    if (byKey) fields.key = '1';
    send(fields);
  }

  view.addEventListener('click', function (e) {
    var t = e.target.closest('button, tr[data-row]');
    if (!t || !view.contains(t)) return;
    if (t.matches('tr[data-row]')) return rowEvent(t, e, false);
    var kind = t.getAttribute('data-kind');
    if (kind === 'button') send(controlEvent(t, 'click'));
    else if (kind === 'page') send(controlEvent(t, 'page', t.getAttribute('data-top')));
  });

  view.addEventListener('dblclick', function (e) {
    var row = e.target.closest('tr[data-row]');
    if (row) {
      var grid = row.closest('[data-kind="list"]');
      if (grid) send(controlEvent(grid, 'dblclick'));
    }
  });

  view.addEventListener('submit', function (e) {
    e.preventDefault();
    var fields = {};
    new FormData(e.target).forEach(function (v, k) { if (k !== 'csrf') fields[k] = v; });
    if (e.submitter && e.submitter.name) fields[e.submitter.name] = e.submitter.value;
    send(fields);
  });

  function topWindow() {
    var windows = view.querySelectorAll('.backdrop:not([inert]) .window');
    for (var i = windows.length - 1; i >= 0; i--)
      if (!windows[i].closest('.modeless')) return windows[i];
    return null;
  }

  document.addEventListener('keydown', function (e) {
    var top = topWindow(), t = e.target;
    if (top && e.key === 'Escape') {
      var no = top.querySelector('[data-escape]') || top.querySelector('button[data-id="2"]');
      e.preventDefault();
      if (no) no.click();
      else send({dialog: top.getAttribute('data-dialog'), 'do': 'close'});
    } else if (top && e.key === 'Enter' && t.tagName !== 'TEXTAREA' && t.tagName !== 'BUTTON') {
      var yes = top.querySelector('[data-default]') || top.querySelector('button[data-id="1"]');
      if (yes) { e.preventDefault(); yes.click(); }
    } else if ((e.key === 'ArrowDown' || e.key === 'ArrowUp') && t.matches('tr[data-row]')) {
      var next = e.key === 'ArrowDown' ? t.nextElementSibling : t.previousElementSibling;
      e.preventDefault();
      if (next) rowEvent(next, e, true);
    } else if ((e.key === 'ArrowRight' || e.key === 'ArrowLeft') && t.getAttribute('role') === 'tab') {
      var tab = e.key === 'ArrowRight' ? t.nextElementSibling : t.previousElementSibling;
      if (tab && tab.getAttribute('role') === 'tab') {
        e.preventDefault();
        send({dialog: 'sheet', 'do': 'tab', value: tab.getAttribute('data-tab')});
      }
    }
  });

  var first = settle();
  var firstTarget = first ? document.getElementById(first) : null;
  if (firstTarget) firstTarget.focus();
})();
