import type { Result } from 'axe-core';

/**
 * The checks hold the page to no serious or critical finding of axe-core. Colour contrast is
 * judged only in the real web view, and only reported there: jsdom computes no rendered
 * colours, and the theme's colours are fixed.
 */
export const REPORTED_ONLY = ['color-contrast'];

/** A finding as one line: the rule, its impact, what it says and where. */
export interface Finding {
  rule: string;
  impact: string;
  help: string;
  targets: string[];
}

export function findingsOf(violations: readonly Result[]): Finding[] {
  return violations.map((violation) => ({
    rule: violation.id,
    impact: violation.impact ?? 'unknown',
    help: violation.help,
    targets: violation.nodes.map((node) => node.target.join(' ')),
  }));
}

/** The findings that fail a check: serious or critical, and not of a rule that is only reported. */
export function blockingFindings(findings: readonly Finding[]): Finding[] {
  return findings.filter(
    (finding) => (finding.impact === 'serious' || finding.impact === 'critical') && !REPORTED_ONLY.includes(finding.rule),
  );
}
