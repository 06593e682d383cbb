// The parameter panel of one node, built from its description and its own hide and enable
// answers. Editors stay while the node's layout does, so a drag in progress is not rebuilt away.
import { colourEditor } from './editors/colour.js';
import { gradientEditor } from './editors/gradient.js';
import { numberEditor } from './editors/number.js';
import { splineEditor } from './editors/spline.js';

const EDITORS = {
  float: numberEditor,
  int32: numberEditor,
  color: colourEditor,
  gradient: gradientEditor,
  spline: splineEditor,
};
const WIDE_TYPES = new Set(['gradient', 'spline', 'button']);

// What decides the panel's layout: which parameters show, and which are enabled.
function layoutOf(node) {
  return JSON.stringify(node.groups.map((group) => group.parameters.map((p) => [p.name, p.hidden, p.enabled])));
}

function buttonEditor(parameter, context) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = parameter.label;
  element.name = parameter.name;
  element.addEventListener('click', () => context.press());
  return { element, update() {} };
}

export class Panel {
  constructor(container, actions) {
    this.container = container;
    this.actions = actions;  // edit(node, parameter, value, stroke), press(node, button)
    this.nodeKey = null;
    this.layout = null;
    this.editors = new Map();
    this.openGroups = new Map();
  }

  show(node) {
    if (!node) {
      this.container.replaceChildren();
      this.nodeKey = null;
      return;
    }
    const layout = layoutOf(node);
    if (node.key === this.nodeKey && layout === this.layout) {
      for (const group of node.groups) {
        for (const parameter of group.parameters) this.editors.get(parameter.name)?.update(parameter);
      }
      return;
    }
    if (node.key !== this.nodeKey) this.container.scrollTop = 0;
    this.nodeKey = node.key;
    this.layout = layout;
    this.build(node);
  }

  build(node) {
    this.editors.clear();
    const title = document.createElement('div');
    title.className = 'node-title';
    title.textContent = node.typeName || 'Shader';
    const where = document.createElement('small');
    where.textContent = `${node.channel} channel`;
    title.append(where);
    const parts = [title];
    if (node.groups.length === 0) {
      const none = document.createElement('p');
      none.className = 'row';
      none.textContent = 'This shader has no parameter description, so no panel.';
      parts.push(none);
    }
    for (const group of node.groups) {
      const shown = group.parameters.filter((parameter) => !parameter.hidden);
      if (shown.length === 0) continue;
      const section = document.createElement('details');
      section.className = 'group';
      section.open = this.openGroups.get(group.id) ?? true;
      section.addEventListener('toggle', () => this.openGroups.set(group.id, section.open));
      const summary = document.createElement('summary');
      summary.textContent = group.label;
      section.append(summary);
      for (const parameter of shown) section.append(this.row(node, parameter));
      parts.push(section);
    }
    this.container.replaceChildren(...parts);
  }

  row(node, parameter) {
    const row = document.createElement('div');
    const wide = WIDE_TYPES.has(parameter.type);
    row.className = `row${wide ? ' wide' : ''}${parameter.type === 'button' ? ' button-row' : ''}${parameter.enabled ? '' : ' disabled'}`;
    row.dataset.parameter = parameter.name;
    const context = {
      edit: (value, stroke) => this.actions.edit(node.key, parameter.name, value, stroke),
      press: () => this.actions.press(node.key, parameter.name),
    };
    const make = parameter.type === 'button' ? buttonEditor : EDITORS[parameter.type];
    if (!make) {
      row.textContent = `${parameter.label}: no editor for this value`;
      return row;
    }
    const editor = make(parameter, context);
    this.editors.set(parameter.name, editor);
    if (parameter.type !== 'button') {
      const label = document.createElement('label');
      label.textContent = parameter.label;
      label.title = parameter.name;
      if (wide) label.className = 'row-label-wide';
      row.append(label);
    }
    if (!parameter.enabled) editor.element.setAttribute('aria-disabled', 'true');
    row.append(editor.element);
    return row;
  }
}
