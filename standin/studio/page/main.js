// The studio page: the scene's nodes, the selected node's panel, the preview, and the commands
// of the top bar. The server holds the scene; every answer brings its new state.
import { EditSender, download, getState, post, saveBlob } from './api.js';
import { Panel } from './panel.js';
import { Preview } from './preview.js';

const $ = (id) => document.getElementById(id);
const NODE_LABELS = { color: 'Colour', bump: 'Bump', displacement: 'Displacement' };

let state = null;
let selected = 'color';
let toastTimer = null;
// For measuring: when the last edit left, and how long until its first and full images.
const timing = { editAt: null, sawCoarse: false, coarse: [], refined: [] };
window.studioTimings = timing;

function toast(message, kind = 'error') {
  const element = $('toast');
  element.textContent = message;
  element.className = `toast ${kind === 'info' ? 'info' : ''}`;
  element.hidden = false;
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => { element.hidden = true; }, kind === 'info' ? 2500 : 6000);
}

function selectedNode() {
  return state?.nodes.find((node) => node.key === selected) || state?.nodes[0];
}

function showNodes() {
  const buttons = state.nodes.map((node) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.node = node.key;
    button.textContent = NODE_LABELS[node.key] || node.key;
    const kind = document.createElement('span');
    kind.className = 'kind';
    kind.textContent = node.typeName;
    button.append(kind);
    button.setAttribute('aria-selected', String(node.key === selectedNode().key));
    button.addEventListener('click', () => {
      selected = node.key;
      showState();
    });
    return button;
  });
  $('nodes').replaceChildren(...buttons);
}

function showView() {
  for (const button of $('channel').querySelectorAll('button')) {
    button.setAttribute('aria-checked', String(button.dataset.channel === state.view.channel));
  }
  const hasDisplacement = state.nodes.some((node) => node.key === 'displacement');
  $('displace').checked = state.view.displacement;
  $('displace').disabled = !hasDisplacement && !state.view.displacement;
  $('view-size').value = `${state.view.width}x${state.view.height}`;
}

function showState() {
  showNodes();
  panel.show(selectedNode());
  $('undo').disabled = !state.canUndo;
  $('redo').disabled = !state.canRedo;
  $('save').disabled = !state.save;
  $('save').title = state.save ? `Save to ${state.save} (Ctrl+S)` : 'Saving is off: start the studio with a scene file or -o FILE';
  showView();
}

// Answers may arrive out of order (an edit's, another tab's check): an older scene never
// replaces a newer one.
function applyState(next) {
  if (state && next.generation < state.generation) return;
  state = next;
  showState();
}

async function refresh() {
  applyState(await getState());
}

function startTiming() {
  timing.editAt = performance.now();
  timing.sawCoarse = false;
}

function failed(error) {
  toast(error.message);
  refresh().catch(() => {});
}

const edits = new EditSender((next) => applyState(next), failed);

const panel = new Panel($('panel'), {
  edit(node, parameter, value, stroke) {
    startTiming();
    edits.send({ node, parameter, value, ...(stroke ? { stroke } : {}) });
  },
  press(node, button) {
    startTiming();
    post('/api/press', { node, button }).then(applyState, failed);
  },
});

const preview = new Preview($('preview'), $('preview-note'), $('render-status'), {
  image(image) {
    // Each edit's render shows a coarse image first: a full-size one before it is the last of a
    // render that was under way when the edit came.
    if (timing.editAt !== null && (!image.refined || timing.sawCoarse)) {
      const elapsed = performance.now() - timing.editAt;
      (image.refined ? timing.refined : timing.coarse).push(elapsed);
      timing.sawCoarse = true;
      if (image.refined) timing.editAt = null;
    }
    // Another tab may have changed the scene.
    if (image.refined) getState().then((next) => { if (next.generation > state?.generation) applyState(next); }, () => {});
  },
  turned: applyState,
  error: failed,
});

function setView(change) {
  const [width, height] = $('view-size').value.split('x').map(Number);
  const view = { ...state.view, width, height, ...change };
  post('/api/view', view).then(applyState, failed);
}

function command(path, done) {
  startTiming();
  post(path).then((next) => {
    applyState(next);
    if (done) done();
  }, failed);
}

function save() {
  if (!state.save) return;
  post('/api/save').then((next) => {
    applyState(next);
    toast(`Saved to ${state.save}`, 'info');
  }, failed);
}

function bake(map) {
  const width = $('bake-width').value;
  toast(`Baking the ${map} map…`, 'info');
  $('downloads').open = false;
  download(`/api/bake?map=${map}&width=${width}`, `planet-${map}.png`)
    .then(() => toast('Bake ready', 'info'), failed);
}

$('undo').addEventListener('click', () => command('/api/undo'));
$('redo').addEventListener('click', () => command('/api/redo'));
$('save').addEventListener('click', save);
$('download-image').addEventListener('click', () => {
  $('downloads').open = false;
  $('preview').toBlob((blob) => saveBlob(blob, 'planet.png'), 'image/png');
});
$('download-scene').addEventListener('click', () => {
  $('downloads').open = false;
  download('/api/scene', 'scene.json').catch(failed);
});
$('bake-colour').addEventListener('click', () => bake('colour'));
$('bake-height').addEventListener('click', () => bake('height'));
for (const button of $('channel').querySelectorAll('button')) {
  button.addEventListener('click', () => setView({ channel: button.dataset.channel }));
}
$('displace').addEventListener('change', () => setView({ displacement: $('displace').checked }));
$('view-size').addEventListener('change', () => setView({}));

document.addEventListener('keydown', (event) => {
  const typing = event.target.matches?.('input[type="number"], input[type="text"]');
  const key = event.key.toLowerCase();
  if (!(event.ctrlKey || event.metaKey)) return;
  if (key === 's') {
    event.preventDefault();
    save();
  } else if (!typing && key === 'z') {
    event.preventDefault();
    command(event.shiftKey ? '/api/redo' : '/api/undo');
  } else if (!typing && key === 'y') {
    event.preventDefault();
    command('/api/redo');
  }
});

refresh().then(() => preview.run(), failed);
