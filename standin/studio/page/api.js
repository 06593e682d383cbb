// The studio server's JSON interface. Every refusal comes back as an Error whose message is
// the server's own words, ready to show.

async function answerOf(response) {
  const type = response.headers.get('Content-Type') || '';
  const body = type.startsWith('application/json') ? await response.json() : await response.text();
  if (!response.ok) {
    throw new Error(body && body.error ? body.error : `The studio answered ${response.status}.`);
  }
  return body;
}

export async function getState() {
  return answerOf(await fetch('/api/state'));
}

export async function post(path, body = {}) {
  const response = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  return answerOf(response);
}

// Edits made while dragging: one request at a time per parameter, and only the newest value
// waits, so a slow render never builds a queue of stale values.
export class EditSender {
  constructor(onState, onError) {
    this.onState = onState;
    this.onError = onError;
    this.busy = new Map();
    this.waiting = new Map();
  }

  send(request) {
    const key = `${request.node}/${request.parameter}`;
    if (this.busy.get(key)) {
      this.waiting.set(key, request);
      return;
    }
    this.busy.set(key, true);
    post('/api/edit', request)
      // A newer value on its way makes this answer stale: showing it would jump back.
      .then((state) => { if (!this.waiting.has(key)) this.onState(state, request); })
      .catch((error) => this.onError(error, request))
      .finally(() => {
        this.busy.set(key, false);
        const next = this.waiting.get(key);
        if (next) {
          this.waiting.delete(key);
          this.send(next);
        }
      });
  }
}

let strokeCount = 0;

// A name for the edits of one gesture: the server undoes them as one step.
export function newStroke() {
  strokeCount += 1;
  return `${Date.now().toString(36)}-${strokeCount}`;
}

export async function download(url, fallbackName) {
  const response = await fetch(url);
  if (!response.ok) await answerOf(response);
  const blob = await response.blob();
  const disposition = response.headers.get('Content-Disposition') || '';
  const named = /filename="([^"]+)"/.exec(disposition);
  saveBlob(blob, named ? named[1] : fallbackName);
}

export function saveBlob(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}
