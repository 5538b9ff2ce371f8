import type { Result } from 'axe-core';

/** What a finding is read from: axe-core's own result, or its copy passed out of a web view. */
export type Violation = Pick<Result, 'id' | 'impact' | 'help'> & { nodes: { target: readonly unknown[] }[] };

/** A finding as one line: the rule, its impact, what it says and where. */
export interface Finding {
  rule: string;
  impact: string;
  help: string;
  targets: string[];
}

/**
 * The checks hold the page to no serious or critical finding of axe-core, but for these, which
 * are reported instead: each follows from a look or a behaviour that the page keeps on purpose.
 */
export const REPORTED_ONLY: readonly { rule: string; target?: string; why: string }[] = [
  {
    rule: 'color-contrast',
    why: "the theme's colours are fixed; jsdom computes no rendered colours, so only the real web view measures them",
  },
  {
    rule: 'scrollable-region-focusable',
    target: '.search-results',
    why: 'the add-food result list is for the pointer only, so the keyboard neither enters nor scrolls it',
  },
];

export function findingsOf(violations: readonly Violation[]): Finding[] {
  return violations.map((violation) => ({
    rule: violation.id,
    impact: violation.impact ?? 'unknown',
    help: violation.help,
    targets: violation.nodes.map((node) => node.target.join(' ')),
  }));
}

const isReportedOnly = (rule: string, target: string) =>
  REPORTED_ONLY.some((reported) => reported.rule === rule && (reported.target === undefined || reported.target === target));

/** The findings that fail a check: serious or critical, at elements not reported only. */
export function blockingFindings(findings: readonly Finding[]): Finding[] {
  return findings
    .filter((finding) => finding.impact === 'serious' || finding.impact === 'critical')
    .map((finding) => ({ ...finding, targets: finding.targets.filter((target) => !isReportedOnly(finding.rule, target)) }))
    .filter((finding) => finding.targets.length > 0);
}

/** The rules that jsdom cannot judge at all, to be left out where the checks run in it. */
export const RULES_JSDOM_CANNOT_JUDGE = ['color-contrast'];
